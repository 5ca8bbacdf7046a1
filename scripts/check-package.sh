#!/usr/bin/env bash
# Checks a release package against the build the tests ran on: its name carries that build's
# name (the release's version, and how far past it for another commit), it holds tarnvel.dll,
# tarnvel-check.exe, INSTALL.txt, CHANGELOG.md, LICENSE, NOTICES, SOURCE and SHA256SUMS in that
# order, all dated at the commit's time, every text file with Windows line ends, the checksums are
# right, its DLL and checker are byte for byte the tested ones, NOTICES holds the licence files of
# the libraries the checker was built from, its change log has a dated section for its
# version (and, for the release's own commit, none unreleased), and SOURCE and INSTALL.txt name
# the build and the commit, and say when the package is not the release.
# usage: check-package.sh ZIP TESTED_WINDOWS_BUILD_DIR
set -euo pipefail
zip=${1:?usage: check-package.sh ZIP TESTED_WINDOWS_BUILD_DIR}
build=${2:?usage: check-package.sh ZIP TESTED_WINDOWS_BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
source_id=$("$root/scripts/source-id.sh")
commit=${source_id%$'\n'*}

python3 - "$zip" "$build" "$epoch" "$root/LICENSE" "$root/CHANGELOG.md" "$commit" <<'PY'
import hashlib, os, re, sys, time, zipfile

zip_path, build, epoch, licence, changes, commit = sys.argv[1:]
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)

def defined(header, name):
    with open(os.path.join(build, "generated", header)) as f:
        return re.search(rf'#define {name} "([^"]*)"', f.read()).group(1)
version = defined("tarnvel_version.h", "TARNVEL_VERSION_TEXT")
build_text = defined("tarnvel_build.h", "TARNVEL_BUILD_TEXT")
release = build_text == version
check(os.path.basename(zip_path) == f"tarnvel-{build_text}-win32.zip",
      f"named {os.path.basename(zip_path)}, the build is {build_text}")

with zipfile.ZipFile(zip_path) as archive:
    infos = archive.infolist()
    entries = {info.filename: archive.read(info) for info in infos}
names = [info.filename for info in infos]
check(names == ["tarnvel.dll", "tarnvel-check.exe", "INSTALL.txt", "CHANGELOG.md", "LICENSE",
                "NOTICES", "SOURCE", "SHA256SUMS"], f"holds {names}")
stamp = time.gmtime(max(int(epoch), 315532800))[:6]
# Zip times count seconds in twos.
stamp = stamp[:5] + (stamp[5] // 2 * 2,)
for info in infos:
    check(info.date_time == stamp, f"{info.filename} dated {info.date_time}, not {stamp}")

listed = {}
for line in entries.get("SHA256SUMS", b"").decode("ascii").splitlines():
    digest, name = line.split("  ", 1)
    listed[name] = digest
check(sorted(listed) == sorted(n for n in names if n != "SHA256SUMS"),
      f"SHA256SUMS lists {sorted(listed)}")
for name, digest in listed.items():
    check(name in entries and hashlib.sha256(entries[name]).hexdigest() == digest,
          f"SHA256SUMS is wrong for {name}")
for name in ("INSTALL.txt", "CHANGELOG.md", "LICENSE", "NOTICES", "SOURCE", "SHA256SUMS"):
    data = entries.get(name, b"")
    check(data.count(b"\n") == data.count(b"\r\n"), f"{name} has lines that do not end in CR LF")

for program in ("tarnvel.dll", "tarnvel-check.exe"):
    with open(os.path.join(build, program), "rb") as f:
        check(entries.get(program) == f.read(), f"{program} differs from {build}/{program}")
with open(licence, "rb") as f:
    check(entries.get("LICENSE") == f.read().replace(b"\n", b"\r\n"), "LICENSE differs")
# The licence files of the sources the tested checker was built from, each whole.
with open(os.path.join(build, "CMakeCache.txt")) as f:
    cache = dict(re.findall(r"^(TARNVEL_\w+_SOURCE_DIR):PATH=(.*)$", f.read(), re.M))
for variable, files in (("TARNVEL_LIBJPEG_SOURCE_DIR", ("LICENSE.md", "README.ijg")),
                        ("TARNVEL_SQUISH_SOURCE_DIR", ("LICENSE.txt",))):
    for file in files:
        with open(os.path.join(cache[variable], file), "rb") as f:
            licence_text = f.read().rstrip(b"\n").replace(b"\n", b"\r\n")
        check(licence_text in entries.get("NOTICES", b""), f"NOTICES does not hold {file}")
with open(changes, "rb") as f:
    check(entries.get("CHANGELOG.md") == f.read().replace(b"\n", b"\r\n"), "CHANGELOG.md differs")
# A release says what it is: its own section, dated, and nothing unreleased inside it.
log = entries.get("CHANGELOG.md", b"").decode("utf-8")
check(re.search(rf"^## {re.escape(version)} \(\d{{4}}-\d{{2}}-\d{{2}}\)\r?$", log, re.M),
      f"CHANGELOG.md has no dated section for {version}")
# Between releases, what is coming may already be in the change log.
check(not release or not re.search(r"^## Unreleased", log, re.M),
      "CHANGELOG.md has an Unreleased section")
source = entries.get("SOURCE", b"").decode("utf-8")
install = entries.get("INSTALL.txt", b"").decode("utf-8")
check(source.startswith(f"tarnvel {build_text} was built from the tarnvel sources at commit\r\n"
                        f"{commit} ("), f"SOURCE does not name build {build_text} and commit {commit}")
check(install.startswith(f"tarnvel {build_text}\r\n"), f"INSTALL.txt does not name {build_text}")
check(re.search(rf"plug-in's\s+version\s+as\s+{re.escape(version)}[.;]", install),
      f"INSTALL.txt does not say that the host shows {version}")
numbers = defined("tarnvel_version.h", "TARNVEL_VERSION_NUMBERS_TEXT").replace(", ", ".")
check(re.search(rf"Details\s+tab[^.]*\sas\s+{re.escape(numbers)}\.", install),
      f"INSTALL.txt does not say that Properties shows {numbers}")
# Another commit's package says in words that it is not the release; the release's does not.
for name, body in (("SOURCE", source), ("INSTALL.txt", install)):
    says = f"This package is not release {version} itself" in body
    check(says != release, f"{name} {'says' if says else 'does not say'} it is not the release")
    check(not re.search(r"@[A-Z_]+@", body), f"{name} holds a placeholder")

for problem in problems:
    print(f"FAIL: {zip_path}: {problem}", file=sys.stderr)
if problems:
    sys.exit(1)
print(f"{zip_path}: {'release' if release else 'build'} {build_text}, {len(names)} entries, "
      "the DLL and checker the tests ran on")
PY
