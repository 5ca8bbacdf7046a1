#!/usr/bin/env bash
# Checks a release package against the build the tests ran on: its name carries that build's
# version, it holds tarnvel.dll, tarnvel-check.exe, INSTALL.txt, CHANGELOG.md, LICENSE, SOURCE and
# SHA256SUMS in that order, all dated at the commit's time, the checksums are right, its DLL and
# checker are byte for byte the tested ones, its change log has a dated section for its version
# and none unreleased, and SOURCE names the commit.
# usage: check-package.sh ZIP TESTED_WINDOWS_BUILD_DIR
set -euo pipefail
zip=${1:?usage: check-package.sh ZIP TESTED_WINDOWS_BUILD_DIR}
build=${2:?usage: check-package.sh ZIP TESTED_WINDOWS_BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
commit=${TARNVEL_SOURCE_COMMIT:-$(git -C "$root" rev-parse HEAD)}

python3 - "$zip" "$build" "$epoch" "$root/LICENSE" "$root/CHANGELOG.md" "$commit" <<'PY'
import hashlib, os, re, sys, time, zipfile

zip_path, build, epoch, licence, changes, commit = sys.argv[1:]
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)

with open(os.path.join(build, "generated", "tarnvel_version.h")) as f:
    version = re.search(r'#define TARNVEL_VERSION_TEXT "([^"]*)"', f.read()).group(1)
check(os.path.basename(zip_path) == f"tarnvel-{version}-win32.zip",
      f"named {os.path.basename(zip_path)}, the build's version is {version}")

with zipfile.ZipFile(zip_path) as archive:
    infos = archive.infolist()
    entries = {info.filename: archive.read(info) for info in infos}
names = [info.filename for info in infos]
check(names == ["tarnvel.dll", "tarnvel-check.exe", "INSTALL.txt", "CHANGELOG.md", "LICENSE",
                "SOURCE", "SHA256SUMS"], f"holds {names}")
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

for program in ("tarnvel.dll", "tarnvel-check.exe"):
    with open(os.path.join(build, program), "rb") as f:
        check(entries.get(program) == f.read(), f"{program} differs from {build}/{program}")
with open(licence, "rb") as f:
    check(entries.get("LICENSE") == f.read().replace(b"\n", b"\r\n"), "LICENSE differs")
with open(changes, "rb") as f:
    check(entries.get("CHANGELOG.md") == f.read().replace(b"\n", b"\r\n"), "CHANGELOG.md differs")
# A release says what it is: its own section, dated, and nothing unreleased inside it.
log = entries.get("CHANGELOG.md", b"").decode("utf-8")
check(re.search(rf"^## {re.escape(version)} \(\d{{4}}-\d{{2}}-\d{{2}}\)\r?$", log, re.M),
      f"CHANGELOG.md has no dated section for {version}")
check(not re.search(r"^## Unreleased", log, re.M), "CHANGELOG.md has an Unreleased section")
check(f"commit\r\n{commit}".encode() in entries.get("SOURCE", b""),
      f"SOURCE does not name commit {commit}")
check(f"tarnvel {version}\r\n".encode() in entries.get("INSTALL.txt", b""),
      f"INSTALL.txt does not name version {version}")

for problem in problems:
    print(f"FAIL: {zip_path}: {problem}", file=sys.stderr)
if problems:
    sys.exit(1)
print(f"{zip_path}: version {version}, {len(names)} entries, the DLL the tests ran on")
PY
