#!/usr/bin/env bash
# Checks that a release's package and one from a commit after it are told apart. In a clone, a
# stand-in release commit holds the working tree as it is (committed or not, nothing git ignores)
# with the version line rewritten (the same version in other words), and a commit after it
# changes another line of CMakeLists.txt; the package of each is built. The release's is
# tarnvel-VERSION-win32.zip, the next one's tarnvel-VERSION+1.gCOMMIT-win32.zip, and SOURCE,
# INSTALL.txt, the checker's version texts and its --version (run under Wine) say so; the DLL is
# the same in both, as the host shows the same version for both.
# usage: check-release-id.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
head=$(git rev-parse HEAD)

"$here/wine/install.sh"
# shellcheck source=wine/wine-env.sh
source "$here/wine/wine-env.sh"
scratch=$(mktemp -d /tmp/tarnvel-release-id.XXXXXX)
trap 'wine_teardown; rm -rf "$scratch"' EXIT

# The clone borrows this repository's objects, so that the commit is there even when no branch
# names it.
clone="$scratch/clone"
git clone -q --shared --no-checkout . "$clone"
git -C "$clone" checkout -q --detach "$head"
git -C "$clone" ls-files -z | (cd "$clone" && xargs -0 rm -f)
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar -c --null -T - | tar -x -C "$clone"
git -C "$clone" add -A
commit() { git -C "$clone" -c user.name=tarnvel -c user.email=tarnvel@localhost commit -qam "$1"; }
# 2.1.5.0 as 2.1.5, or the other way round: the line changes, the version does not.
sed -i -E '/^project\(tarnvel VERSION /{s/ VERSION ([0-9]+\.[0-9]+\.[0-9]+)\.0 / VERSION \1 /;t
  s/ VERSION ([0-9]+\.[0-9]+\.[0-9]+) / VERSION \1.0 /}' "$clone/CMakeLists.txt"
commit "Stand-in release: the version line rewritten"
# shellcheck disable=SC2034 # read as ${!name} below
release=$(git -C "$clone" rev-parse HEAD)
echo "# A commit after the release that changes CMakeLists.txt, but not its version line." \
  >>"$clone/CMakeLists.txt"
commit "One commit past the release"
next=$(git -C "$clone" rev-parse HEAD)

problems=()
for name in release next; do
  git -C "$clone" checkout -q --detach "${!name}"
  (cd "$clone" && scripts/package.sh "$scratch/$name" >/dev/null)
  mkdir -p "$scratch/$name/files"
  python3 - "$scratch/$name"/*.zip "$scratch/$name/files" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    archive.extractall(sys.argv[2])
PY
done
version=$(sed -n 's/^#define TARNVEL_VERSION_TEXT "\(.*\)"$/\1/p' \
  "$clone/build/package/generated/tarnvel_version.h")
declare -A build=([release]=$version [next]=$version+1.g${next:0:7})
# The version resource's texts: the release's numbers, as the DLL's, or the build's name.
numbers=$(sed -n 's/^#define TARNVEL_VERSION_NUMBERS_TEXT "\(.*\)"$/\1/p' \
  "$clone/build/package/generated/tarnvel_version.h")
declare -A resource=([release]=$numbers [next]=${build[next]})

wine_setup
for name in release next; do
  files=$scratch/$name/files
  expected=tarnvel-${build[$name]}-win32.zip
  got=$(basename "$scratch/$name"/*.zip)
  [ "$got" = "$expected" ] || problems+=("the $name's package is $got, not $expected")
  head -n 1 "$files/SOURCE" | grep -qxF "tarnvel ${build[$name]} was built from the tarnvel sources at commit"$'\r' ||
    problems+=("the $name's SOURCE does not begin with tarnvel ${build[$name]}")
  grep -qF "${!name}" "$files/SOURCE" || problems+=("the $name's SOURCE does not name ${!name}")
  head -n 1 "$files/INSTALL.txt" | grep -qxF "tarnvel ${build[$name]}"$'\r' ||
    problems+=("the $name's INSTALL.txt is not titled tarnvel ${build[$name]}")
  # Only the next commit's package says in words that it is not the release.
  for file in SOURCE INSTALL.txt; do
    if grep -qF "This package is not release $version itself" "$files/$file"; then
      [ $name = next ] || problems+=("the $name's $file says it is not release $version")
    else
      [ $name = release ] || problems+=("the $name's $file does not say it is not release $version")
    fi
  done
  texts=$(i686-w64-mingw32-windres -i "$files/tarnvel-check.exe" -O rc |
    sed -n 's/^ *VALUE "\(File\|Product\)Version", "\(.*\)"\r\?$/\2/p' | sort -u)
  [ "$texts" = "${resource[$name]}" ] ||
    problems+=("the $name's tarnvel-check.exe has version texts \"$texts\", not \"${resource[$name]}\"")
  said=$(cd "$files" && wine_run 60 ./tarnvel-check.exe --version | tr -d '\r') ||
    problems+=("the $name's tarnvel-check.exe --version failed")
  [ "$said" = "tarnvel-check ${build[$name]}" ] ||
    problems+=("the $name's tarnvel-check --version says \"$said\", not tarnvel-check ${build[$name]}")
done
cmp -s "$scratch/release/files/tarnvel.dll" "$scratch/next/files/tarnvel.dll" ||
  problems+=("tarnvel.dll differs one commit after the release")

for problem in "${problems[@]}"; do
  echo "FAIL: $problem" >&2
done
[ ${#problems[@]} -eq 0 ] || exit 1
echo "release tarnvel-$version-win32.zip, one commit later tarnvel-${build[next]}-win32.zip:" \
  "SOURCE, INSTALL.txt and each checker's version texts and --version say which"
