#!/usr/bin/env bash
# Builds the package again from a copy of these sources in another folder, later, with another
# umask and time zone, and checks that the zip comes out the same, byte for byte.
# usage: check-reproducible.sh ZIP   (a zip that scripts/package.sh made from this tree)
set -euo pipefail
zip=$(cd "$(dirname "${1:?usage: check-reproducible.sh ZIP}")" && pwd)/$(basename "$1")
cd "$(dirname "$0")/.."
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
# The commit and its distance from the release, as package.sh found them: the copy has no git to
# tell it.
source_id=$(scripts/source-id.sh)
commit=${source_id%$'\n'*}
distance=${source_id##*$'\n'}

scratch=$(mktemp -d /tmp/tarnvel-rebuild.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The working tree's files as they are, committed or not, but nothing git ignores (no build/).
copy="$scratch/another/source folder"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar -c --null -T - | tar -x -C "$copy"

(cd "$copy" && umask 077 && TZ=Pacific/Kiritimati SOURCE_DATE_EPOCH=$epoch \
  TARNVEL_SOURCE_COMMIT=$commit TARNVEL_COMMITS_SINCE_RELEASE=$distance \
  scripts/package.sh "$scratch/dist" >/dev/null)
again="$scratch/dist/$(basename "$zip")"
# The static libjpeg-turbo and libsquish the checker links: no folder, date or random name in
# them either.
for library in build/package/tarnvel_libjpeg/libjpeg.a build/package/tarnvel_libsquish/libsquish.a; do
  if ! cmp -s "$library" "$copy/$library"; then
    echo "FAIL: $library rebuilt in another folder differs (or is missing)" >&2
    exit 1
  fi
done
if cmp -s "$zip" "$again"; then
  echo "$(basename "$zip"): rebuilt in another folder, the same $(stat -c %s "$zip") bytes" \
    "(and the same libjpeg.a and libsquish.a)"
  exit 0
fi
echo "FAIL: $(basename "$zip") rebuilt in another folder differs:" >&2
python3 - "$zip" "$again" <<'PY' >&2
import sys, zipfile
first, second = (zipfile.ZipFile(path) for path in sys.argv[1:])
a = {i.filename: (i.CRC, i.date_time, i.external_attr) for i in first.infolist()}
b = {i.filename: (i.CRC, i.date_time, i.external_attr) for i in second.infolist()}
for name in sorted(set(a) | set(b)):
    if a.get(name) != b.get(name):
        print(f"  {name}: {a.get(name)} then {b.get(name)}")
PY
exit 1
