#!/usr/bin/env bash
# Installs what running the 32-bit Windows build needs: the i386 architecture, 32-bit Wine, Xvfb,
# the fonts the dialog asks for, the mingw cross compilers (win32 thread model for the DLL, posix
# for the tests), GoogleTest's sources and the screenshot tools. Quick when everything is already
# there.
set -euo pipefail

packages=(wine wine32:i386 xvfb xauth fonts-wine x11-apps imagemagick
          g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32
          g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          mingw-w64-i686-dev googletest)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install Wine" >&2; exit 1; }
  as_root=(sudo)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
  need_update=1
fi
# A machine whose lists were never fetched, or fetched before i386 was added, knows no wine32.
if [ $need_update -eq 1 ] || ! apt-cache show wine32:i386 >/dev/null 2>&1; then
  "${as_root[@]}" apt-get update -qq
fi
echo "installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
