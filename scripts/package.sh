#!/usr/bin/env bash
# Builds the release package: the DLL and the checker in a fresh build/package, then
# OUT_DIR/tarnvel-VERSION-win32.zip holding tarnvel.dll, tarnvel-check.exe, INSTALL.txt,
# CHANGELOG.md, LICENSE, SOURCE (the commit it was built from) and SHA256SUMS.
# The same commit gives the same zip byte for byte: the programs build reproducibly, the entries
# go in a fixed order with fixed attributes, all dated at the commit's time.
# usage: package.sh [OUT_DIR]   (dist by default)
# Prints the SHA-256 of each entry, then, last, that of the zip and its path.
# SOURCE_DATE_EPOCH and TARNVEL_SOURCE_COMMIT, when set, stand in for the commit's time and name
# (a copy of the sources has no git).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-dist}

scripts/install-deps.sh package

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) ||
    { echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
if [ -z "${TARNVEL_SOURCE_COMMIT:-}" ]; then
  TARNVEL_SOURCE_COMMIT=$(git rev-parse HEAD) ||
    { echo "package.sh: not a git checkout; set TARNVEL_SOURCE_COMMIT" >&2; exit 1; }
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "package.sh: warning: uncommitted changes, so this package is not the commit's" >&2
    TARNVEL_SOURCE_COMMIT="$TARNVEL_SOURCE_COMMIT with uncommitted changes"
  fi
fi

# A clean build every time: nothing of an earlier configuration can reach the release.
build=build/package
rm -rf "$build"
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)" --target tarnvel tarnvel-check >/dev/null

# The name comes from the header the DLL was built with.
version=$(sed -n 's/^#define TARNVEL_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/tarnvel_version.h")
[ -n "$version" ] || { echo "package.sh: no version in $build/generated" >&2; exit 1; }

mkdir -p "$out"
zip="$out/tarnvel-$version-win32.zip"
python3 - "$zip" "$SOURCE_DATE_EPOCH" "$version" "$TARNVEL_SOURCE_COMMIT" "$build/tarnvel.dll" \
  "$build/tarnvel-check.exe" packaging/INSTALL.txt CHANGELOG.md LICENSE packaging/SOURCE.txt <<'PY'
import hashlib, os, sys, time, zipfile

zip_path, epoch, version, commit, dll, checker, install, changes, licence, source = sys.argv[1:]
day = time.strftime("%Y-%m-%d", time.gmtime(int(epoch)))

def text(path):
    # Windows line ends: older Notepads show a file with bare line feeds as one line.
    with open(path, encoding="utf-8") as f:
        body = f.read().replace("@VERSION@", version).replace("@COMMIT@", commit)
    body = body.replace("@COMMIT_DATE@", day)
    return body.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")

def binary(path):
    with open(path, "rb") as f:
        return f.read()

entries = [("tarnvel.dll", binary(dll)), ("tarnvel-check.exe", binary(checker)),
           ("INSTALL.txt", text(install)), ("CHANGELOG.md", text(changes)),
           ("LICENSE", text(licence)), ("SOURCE", text(source))]
sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in entries)
entries.append(("SHA256SUMS", sums.encode("ascii")))

# Zip times have no zone and start in 1980: the commit's time in UTC, never earlier than that.
stamp = time.gmtime(max(int(epoch), 315532800))[:6]
partial = zip_path + ".partial"
with zipfile.ZipFile(partial, "w") as archive:
    for name, data in entries:
        info = zipfile.ZipInfo(name, stamp)
        info.create_system = 3  # Unix, so that the mode below means what it says
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(info, data, compresslevel=9)
os.replace(partial, zip_path)
print(sums, end="")
PY
echo "$(sha256sum "$zip" | cut -d' ' -f1)  $zip"
