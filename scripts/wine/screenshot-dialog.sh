#!/usr/bin/env bash
# Shows the real import dialog of the 32-bit DLL for one model file under Wine and Xvfb, and
# saves a screenshot of it as a PNG.
# usage: screenshot-dialog.sh WINDOWS_BUILD_DIR MODEL_FILE OUT.png
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: screenshot-dialog.sh WINDOWS_BUILD_DIR MODEL_FILE OUT.png}" && pwd)
model=$(realpath "${2:?model file}")
out=$(realpath -m "${3:?output PNG}")

"$here/install.sh"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
trap wine_teardown EXIT
wine_setup

shown="$wine_owned_dir/shown"
wine_run 60 "$build/tarnvel-show-dialog.exe" "Z:${model//\//\\}" 4 >"$shown" &
show_pid=$!
for _ in $(seq 100); do
  grep -q '^shown' "$shown" 2>/dev/null && break
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 0.1
done
read -r word x y width height <"$shown" || true
if [ "${word:-}" != shown ]; then
  wait "$show_pid" || true
  echo "screenshot-dialog: the dialog did not show" >&2
  exit 1
fi
sleep 0.5 # let it paint
mkdir -p "$(dirname "$out")"
import -display "$DISPLAY" -window root -crop "${width}x${height}+${x}+${y}" +repage "$out"
wait "$show_pid"
echo "screenshot-dialog: $out (${width}x${height})" >&2
