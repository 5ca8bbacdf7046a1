#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing.
# usage: install-deps.sh [demo|package|all]; all, the default, is what every build and test needs.
set -euo pipefail

case "${1:-all}" in
  # The sample import: the native plug-in and the reference host, nothing else.
  demo) packages=(cmake make g++) ;;
  # The release package: the 32-bit DLL alone (the win32 thread model's compilers), and Python
  # for the zip.
  package) packages=(cmake make python3 g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32
                     binutils-mingw-w64-i686 mingw-w64-i686-dev) ;;
  # The Windows build wants both thread models: win32 for the DLL, posix for its tests and hosts.
  all) packages=(cmake make g++ python3 clang-format shellcheck libgtest-dev libgmock-dev googletest libbenchmark-dev
                 g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32
                 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
                 binutils-mingw-w64-i686 mingw-w64-i686-dev
                 clang-14 libclang-rt-14-dev) ;;
  *) echo "usage: install-deps.sh [demo|package|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
