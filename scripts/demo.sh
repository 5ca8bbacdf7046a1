#!/usr/bin/env bash
# Builds the native plug-in and reference host, then imports the bundled sample model: prints what
# the import dialog shows and a summary of the host model.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)" --target tarnvel tarnvel-host >/dev/null
exec build/native/tarnvel-host import "${1:-examples/sample.mdx}"
