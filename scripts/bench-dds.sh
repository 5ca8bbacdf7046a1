#!/usr/bin/env bash
# The DDS conversion's speed against python3-pil's on the same files (natively): builds the bench
# preset and prints, per side and form (BC1, BC3, BC5, 32-bit BGRA), the medians of the decode, of
# the whole conversion to a TGA and of python3-pil's open and save, and the conversion's ratio to
# PIL's.
#   scripts/bench-dds.sh [SIDE...]   sides in pixels; by default 1024 and 4096
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target tarnvel-dds-bench >/dev/null
exec build/bench/bench/tarnvel-dds-bench build/bench/textures "$@"
