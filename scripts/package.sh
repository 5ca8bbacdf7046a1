#!/usr/bin/env bash
# Builds the release package: the DLL and the checker in a fresh build/package, then
# OUT_DIR/tarnvel-BUILD-win32.zip holding tarnvel.dll, tarnvel-check.exe, INSTALL.txt,
# CHANGELOG.md, LICENSE, NOTICES (the licences of the libraries tarnvel-check.exe is built with,
# from the very sources it was built from), SOURCE (the commit it was built from) and SHA256SUMS,
# every text file with Windows line ends. BUILD is the release's version for the release's own
# commit, otherwise it and how far past it ("2.15+3.g1a2b3c4"): a package from another commit is
# named apart from the release, and says so in SOURCE, INSTALL.txt and the checker's --version.
# The same commit gives the same zip byte for byte: the programs build reproducibly, the entries
# go in a fixed order with fixed attributes, all dated at the commit's time.
# usage: package.sh [OUT_DIR]   (dist by default)
# Prints the SHA-256 of each entry, then, last, that of the zip and its path.
# SOURCE_DATE_EPOCH, TARNVEL_SOURCE_COMMIT and TARNVEL_COMMITS_SINCE_RELEASE, when set, stand in
# for the commit's time, its name and its distance from the release (a copy of the sources has no
# git; scripts/source-id.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-dist}

scripts/install-deps.sh package

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) ||
    { echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
source_id=$(scripts/source-id.sh)
TARNVEL_SOURCE_COMMIT=${source_id%$'\n'*}
TARNVEL_COMMITS_SINCE_RELEASE=${source_id##*$'\n'}
case $TARNVEL_SOURCE_COMMIT in
  *" with uncommitted changes")
    echo "package.sh: warning: uncommitted changes, so this package is not the commit's" >&2 ;;
esac
# The build below names itself from the same answers.
export TARNVEL_SOURCE_COMMIT TARNVEL_COMMITS_SINCE_RELEASE

# A clean build every time: nothing of an earlier configuration can reach the release.
build=build/package
rm -rf "$build"
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)" --target tarnvel tarnvel-check >/dev/null

# The version and the build's name come from the headers the programs were built with.
defined() { sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$build/generated/$2"; }
version=$(defined TARNVEL_VERSION_TEXT tarnvel_version.h)
# "2, 1, 5, 0", as the version resource's numbers are shown: 2.1.5.0.
file_version=$(defined TARNVEL_VERSION_NUMBERS_TEXT tarnvel_version.h | sed 's/, /./g')
build_text=$(defined TARNVEL_BUILD_TEXT tarnvel_build.h)
if [ -z "$version" ] || [ -z "$file_version" ] || [ -z "$build_text" ]; then
  echo "package.sh: no version in $build/generated" >&2
  exit 1
fi

# The libraries' sources, as the build found them, for their licences' texts.
cached() { sed -n "s/^$1:PATH=//p" "$build/CMakeCache.txt"; }
jpeg_source=$(cached TARNVEL_LIBJPEG_SOURCE_DIR)
squish_source=$(cached TARNVEL_SQUISH_SOURCE_DIR)

mkdir -p "$out"
zip="$out/tarnvel-$build_text-win32.zip"
python3 - "$zip" "$SOURCE_DATE_EPOCH" "$version" "$file_version" "$build_text" \
  "$TARNVEL_SOURCE_COMMIT" "$TARNVEL_COMMITS_SINCE_RELEASE" "$build/tarnvel.dll" \
  "$build/tarnvel-check.exe" packaging/INSTALL.txt CHANGELOG.md LICENSE packaging/SOURCE.txt \
  "$jpeg_source" "$squish_source" <<'PY'
import hashlib, os, re, sys, textwrap, time, zipfile

(zip_path, epoch, version, file_version, build, commit, distance, dll, checker, install, changes,
 licence, source, jpeg_source, squish_source) = sys.argv[1:]
day = time.strftime("%Y-%m-%d", time.gmtime(int(epoch)))

# A package from any other commit than the release's says what it is instead.
note = ""
if build != version:
    commits = {"1": "1 commit", "unknown": "an unknown number of commits"}.get(
        distance, f"{distance} commits")
    changed = " with changes that were not committed" if commit.endswith(" changes") else ""
    note = textwrap.fill(
        f"This package is not release {version} itself: it was built from the tarnvel sources "
        f"{commits} after that release, at commit {commit[:7]}{changed}. The host shows its "
        f"version as {version}; tarnvel-check --version says {build}.", 78) + "\n\n"

def windows_lines(body):
    # Older Notepads show a file with bare line feeds as one line.
    return body.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")

def text(path):
    with open(path, encoding="utf-8") as f:
        body = f.read()
    body = body.replace("@BUILD_NOTE@\n\n", note).replace("@BUILD@", build)
    body = body.replace("@VERSION@", version).replace("@FILE_VERSION@", file_version)
    body = body.replace("@COMMIT@", commit)
    body = body.replace("@COMMIT_DATE@", day)
    # The title's rule of '=' as long as the title, whatever the build's name.
    body = re.sub(r"\A(.+)\n=+\n", lambda m: f"{m[1]}\n{'=' * len(m[1])}\n", body)
    return windows_lines(body)

def binary(path):
    with open(path, "rb") as f:
        return f.read()

def notices():
    # Each library's own licence files, whole and as its sources hold them: their terms ask that
    # a program built with them carries them. The IJG's asks for its sentence in the documentation.
    libraries = [("libjpeg-turbo", jpeg_source, "the JPEG content of BLP textures",
                  ["LICENSE.md", "README.ijg"]),
                 ("libsquish", squish_source, "the BC1 to BC3 blocks of DDS textures",
                  ["LICENSE.txt"])]
    body = textwrap.fill(
        "tarnvel-check.exe is built with the libraries below, from Debian's source packages of "
        "the versions named, and reads textures with them; tarnvel.dll holds neither. Each is "
        "under its own licence, whose files follow as its sources hold them.", 78) + "\n\n"
    body += "This software is based in part on the work of the Independent JPEG Group.\n"
    for name, folder, use, files in libraries:
        debian_version = binary(os.path.join(folder, "DEBIAN_VERSION")).decode("ascii").strip()
        body += f"\n\n{name} {debian_version}, for {use}\n"
        for file in files:
            heading = f"{name}: {file}"
            body += f"\n{heading}\n{'-' * len(heading)}\n\n"
            body += binary(os.path.join(folder, file)).decode("utf-8").rstrip("\n") + "\n"
    return windows_lines(body)

entries = [("tarnvel.dll", binary(dll)), ("tarnvel-check.exe", binary(checker)),
           ("INSTALL.txt", text(install)), ("CHANGELOG.md", text(changes)),
           ("LICENSE", text(licence)), ("NOTICES", notices()), ("SOURCE", text(source))]
sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in entries)
entries.append(("SHA256SUMS", windows_lines(sums)))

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
