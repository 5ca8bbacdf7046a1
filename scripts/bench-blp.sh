#!/usr/bin/env bash
# The BLP conversion's speed against libjpeg-turbo's own djpeg on the same JPEG data (natively):
# builds the bench preset and prints, per side, the medians of the decode, of the whole
# conversion to a TGA and of djpeg, and the decode's ratio to djpeg.
#   scripts/bench-blp.sh [SIDE...]   sides in pixels; by default 1024 and 4096
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target tarnvel-blp-bench >/dev/null
exec build/bench/bench/tarnvel-blp-bench build/bench/textures "$@"
