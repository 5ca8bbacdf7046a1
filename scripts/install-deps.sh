#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing.
# usage: install-deps.sh [demo|package|all]; all, the default, is what every build and test needs.
set -euo pipefail

case "${1:-all}" in
  # The sample import: the native plug-in and the reference host, whose checker links the texture
  # readers' libraries.
  demo) packages=(cmake make g++ libjpeg62-turbo-dev libsquish-dev) ;;
  # The release package: the 32-bit DLL alone (the win32 thread model's compilers), and Python
  # for the zip.
  package) packages=(cmake make python3 g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32
                     binutils-mingw-w64-i686 mingw-w64-i686-dev libjpeg62-turbo-dev libsquish-dev dpkg-dev) ;;
  # The Windows build wants both thread models: win32 for the DLL, posix for its tests and hosts.
  all) packages=(cmake make g++ python3 clang-format shellcheck libgtest-dev libgmock-dev googletest libbenchmark-dev
                 g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32
                 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
                 binutils-mingw-w64-i686 mingw-w64-i686-dev
                 clang-14 libclang-rt-14-dev
                 libjpeg62-turbo-dev libjpeg-turbo-progs libsquish-dev python3-pil dpkg-dev) ;;
  *) echo "usage: install-deps.sh [demo|package|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The 32-bit Windows checker links libjpeg-turbo and libsquish statically, cross-built from
# Debian's own source packages of the versions installed natively, so that both decode alike.
# Each is fetched once into its folder under /usr/src, stamped with its version in
# DEBIAN_VERSION (the build trees read them from there: cmake/libjpeg.cmake, cmake/libsquish.cmake);
# the fuzz build compiles the same sources with the fuzzer's instrumentation.
[ "${1:-all}" = demo ] && exit 0

# A source line beside each of the release's own binary lines, deb822 stanzas or one-line, once.
deb_src_added=no
add_deb_src() {
  [ "$deb_src_added" = no ] || return 0
  deb_src_added=yes
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  for file in /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$file" ] || awk -v release="$codename" '
      function flush() { if (text != "" && deb && ours) print text; text = ""; deb = ours = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); $0 = "Types: deb-src" }
      /^Suites:/ && $0 ~ ("[[:space:]]" release "([[:space:]]|$)") { ours = 1 }
      { text = text $0 "\n" }
      END { flush() }' "$file"
  done | "${as_root[@]}" tee /etc/apt/sources.list.d/tarnvel-deb-src.sources >/dev/null
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && sed -n "s/^deb \(.* $codename .*\)/deb-src \1/p" "$file"
  done | grep . | "${as_root[@]}" tee /etc/apt/sources.list.d/tarnvel-deb-src.list >/dev/null ||
    "${as_root[@]}" rm -f /etc/apt/sources.list.d/tarnvel-deb-src.list
  "${as_root[@]}" apt-get update -qq
}

# fetch_source SOURCE_PACKAGE BINARY_PACKAGE FOLDER: the source package of the version of
# BINARY_PACKAGE installed, unpacked into FOLDER unless it already holds that version. Both build
# with CMake.
scratch=""
trap '[ -z "$scratch" ] || rm -rf "$scratch"' EXIT
fetch_source() {
  local source=$1 binary=$2 folder=$3 version unpacked
  version=$(dpkg-query -W -f='${source:Version}' "$binary")
  [ "$(cat "$folder/DEBIAN_VERSION" 2>/dev/null)" = "$version" ] && return 0
  apt-cache showsrc "$source" 2>/dev/null | grep -qx "Version: $version" || add_deb_src
  echo "fetching the $source $version sources into $folder" >&2
  scratch=$(mktemp -d)
  chmod 755 "$scratch" # apt-get fetches as its own user
  (cd "$scratch" && apt-get source -qq --only-source "$source=$version" >/dev/null)
  unpacked=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d -name "$source-*")
  [ -f "$unpacked/CMakeLists.txt" ] || { echo "apt-get source gave no $source tree" >&2; exit 1; }
  echo "$version" >"$unpacked/DEBIAN_VERSION"
  "${as_root[@]}" rm -rf "$folder"
  "${as_root[@]}" cp -r "$unpacked" "$folder"
  rm -rf "$scratch"
  scratch=""
}

fetch_source libjpeg-turbo libjpeg62-turbo-dev /usr/src/tarnvel-libjpeg-turbo
fetch_source libsquish libsquish-dev /usr/src/tarnvel-libsquish
