#!/usr/bin/env bash
# Builds the native plug-in and reference host, then imports the bundled sample model: prints what
# the import dialog shows and a summary of the host model.
set -euo pipefail
cd "$(dirname "$0")/.."
# Its own build folder without the tests, so it needs no test libraries and leaves the native
# build's settings alone.
scripts/install-deps.sh demo
cmake --preset demo >/dev/null
cmake --build --preset demo -j"$(nproc)" --target tarnvel tarnvel-host >/dev/null
exec build/demo/tarnvel-host import "${1:-examples/sample.mdx}"
