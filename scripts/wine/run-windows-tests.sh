#!/usr/bin/env bash
# Runs the 32-bit Windows build under Wine, headless under Xvfb, in a fresh prefix:
#   1. the unit tests (tarnvel_tests.exe), the real dialog and the shipped DLL's resources among them;
#   2. tarnvel-host.exe with tarnvel.dll on every model file of the comparison set, each JSON
#      compared with what the native build's tarnvel-host writes for the same file;
#   3. the same on the texture lookup's tree (tests/support/lookup_tree.h), written natively;
#   4. tarnvel-check.exe on a folder of model files (the samples, ../shared/corpus, copies with
#      names outside ASCII, a sub-folder) and on the lookup tree's model, compared with the
#      native tarnvel-host check -r;
#   5. the BLP-to-TGA and DDS-to-TGA converters on their fixtures and ../shared/corpus/textures,
#      each TGA held to an independent decoder (tests/textures/blp_oracle.py, dds_oracle.py), as
#      the native build's are;
#   6. tarnvel-check.exe --tga on the lookup tree with BLP textures (the fixtures' and copies of
#      ../shared/corpus/textures), and on a newer model's tree of DDS textures, against the
#      native checker on a tree made alike: the same lines and the same files, byte for byte,
#      tarnvel.dll giving the host the texture files before the run and then what the lines
#      say, and a second run's lines the same as the native second run's
#      (tests/checker/tga_tree_check.py);
#   7. tarnvel-check.exe --tga on a hostile tree (links of every kind, a folder, a pipe, a device
#      and a user's file at the names it writes, a read-only folder, a full disk, a run killed
#      mid-write): nothing it did not make is touched, and each case has its own line
#      (tests/checker/tga_hostile_check.py);
#   8. tarnvel-check.exe on the paths and habits of a Windows user (check_windows_paths.py).
# usage: run-windows-tests.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR [MODEL_FILE|FOLDER ...]
# Without model arguments the set is the two sample models, copies of the sample with names
# outside ASCII, every file of ../shared/corpus and ../shared/corpus/reforged and the committed
# fuzz inputs (fuzz/corpus, fuzz/regression).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
windows_build=$(cd "${1:?usage: run-windows-tests.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR}" && pwd)
native_build=$(cd "${2:?usage: run-windows-tests.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR}" && pwd)
shift 2

"$here/install.sh"
# File names and arguments outside ASCII reach Wine as UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
trap wine_teardown EXIT
started=$SECONDS
wine_setup
echo "== Wine prefix and display ready in $((SECONDS - started)) s" >&2

status=0
passed=0
failed=0
# Adds a comparison's "<passed> <failed>" to the totals; a comparison that wrote none failed.
add_summary() {
  if [ -f "$1" ]; then
    read -r t f <"$1"
    passed=$((passed + t))
    failed=$((failed + f))
  else
    failed=$((failed + 1))
  fi
}
# comparison LABEL SUMMARY COMMAND...: runs one comparison, says how long LABEL took, and adds the
# "<passed> <failed>" it wrote to SUMMARY to the totals.
comparison() {
  local label=$1 summary=$2 started=$SECONDS code=0
  shift 2
  "$@" || code=$?
  echo "== $label took $((SECONDS - started)) s (exit $code)" >&2
  add_summary "$summary"
  [ $code -eq 0 ] || status=1
}

echo "== 32-bit unit tests under Wine" >&2
report="$wine_owned_dir/gtest.xml"
started=$SECONDS
set +e
(cd "$windows_build/tests" &&
  wine_run 900 ./tarnvel_tests.exe --gtest_brief=1 "--gtest_output=xml:Z:${report//\//\\}")
code=$?
set -e
echo "== unit tests under Wine took $((SECONDS - started)) s (exit $code)" >&2
if [ -f "$report" ]; then
  read -r t f < <(python3 - "$report" <<'PY'
import sys, xml.etree.ElementTree as ET
passed = failed = 0
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("failure") is not None or case.find("error") is not None:
        failed += 1
    elif case.get("status", "run") == "run" and case.get("result", "completed") == "completed":
        passed += 1
print(passed, failed)
PY
)
  passed=$((passed + t))
  failed=$((failed + f))
else
  echo "FAIL: the unit tests wrote no report (exit $code)" >&2
  failed=$((failed + 1))
fi
[ $code -eq 0 ] || status=1

sample=""
for candidate in "$root/examples/sample.mdx" "$native_build/examples/sample.mdx"; do
  if [ -f "$candidate" ]; then
    sample=$candidate
    break
  fi
done
# The sample under two names outside ASCII: one the ANSI code page holds (the plug-in is given
# the name itself), one it does not (the plug-in is given the short 8.3 form).
names="$wine_owned_dir/names"
mkdir -p "$names"
if [ -n "$sample" ]; then
  cp "$sample" "$names/Modèle.mdx"
  cp "$sample" "$names/Модель.mdx"
fi

echo "== tarnvel.dll under Wine against the native build" >&2
models=("$@")
if [ ${#models[@]} -eq 0 ]; then
  [ -n "$sample" ] && models+=("$sample" "$names")
  # The sample in the layout of 1100 and the real files of the newer versions (reforged/), which
  # both builds must answer alike.
  [ -f "$root/examples/sample_1100.mdx" ] && models+=("$root/examples/sample_1100.mdx")
  [ -d "$root/../shared/corpus" ] && models+=("$root/../shared/corpus")
  [ -d "$root/../shared/corpus/reforged" ] && models+=("$root/../shared/corpus/reforged")
  # The fuzz corpus (grown from the test fixtures) and the inputs that once failed: the DLL must
  # answer them as the native build does.
  for inputs in "$root/fuzz/corpus" "$root/fuzz/regression"; do
    [ -d "$inputs" ] && models+=("$inputs")
  done
fi
comparison comparison "$wine_owned_dir/json/summary" \
  python3 "$here/compare_imports.py" --jobs "$(nproc)" \
    --native "$native_build/tarnvel-host" --windows "$windows_build/tarnvel-host.exe" \
    --work "$wine_owned_dir/json" "${models[@]}"

echo "== the texture lookup of tarnvel.dll under Wine against the native build" >&2
# Written natively, so that it holds what Windows cannot make: names differing only in case,
# device names.
tree="$wine_owned_dir/lookup"
rm -rf "$tree"
"$native_build/tests/tarnvel-lookup-tree" "$tree" >/dev/null
comparison "lookup comparison" "$wine_owned_dir/lookup-json/summary" \
  python3 "$here/compare_imports.py" --jobs 1 --root "$tree" \
    --native "$native_build/tarnvel-host" --windows "$windows_build/tarnvel-host.exe" \
    --work "$wine_owned_dir/lookup-json" "$tree/Units/Footman/Footman.mdx"

echo "== tarnvel-check.exe under Wine against the native checker" >&2
checked="$wine_owned_dir/check"
mkdir -p "$checked/sub"
[ -n "$sample" ] && cp "$sample" "$names"/* "$checked/"
# A sub-folder, for -r, and a name in capitals.
[ -f "$root/examples/sample_1100.mdx" ] &&
  cp "$root/examples/sample_1100.mdx" "$checked/sub/SAMPLE_1100.MDX"
printf 'MDLX' >"$checked/sub/magic-only.mdx"
[ -d "$root/../shared/corpus" ] && cp -r "$root/../shared/corpus" "$checked/corpus"
comparison "checker comparison" "$wine_owned_dir/check-work/summary" \
  python3 "$here/compare_checks.py" --native "$native_build/tarnvel-host" \
    --windows "$windows_build/tarnvel-check.exe" --work "$wine_owned_dir/check-work" "$checked" \
    "$tree/Units/Footman"

echo "== the BLP and DDS converters under Wine against an independent decoder" >&2
# texture_oracle blp|dds: the oracle's lines go to a log; its last line, the count, is said.
# shellcheck disable=SC2317 # run through comparison
texture_oracle() {
  local kind=$1 code=0
  /usr/bin/python3 "$root/tests/textures/${kind}_oracle.py" \
    --runner "timeout --kill-after=10 $TARNVEL_WINE_TIMEOUT wine" \
    --summary "$wine_owned_dir/$kind-summary" "$windows_build/tests/${kind}_convert.exe" \
    "$wine_owned_dir/$kind" "$root/../shared/corpus/textures" >"$wine_owned_dir/$kind.log" || code=$?
  tail -n 1 "$wine_owned_dir/$kind.log" >&2
  return "$code"
}
comparison "BLP converter" "$wine_owned_dir/blp-summary" texture_oracle blp
comparison "DDS converter" "$wine_owned_dir/dds-summary" texture_oracle dds

echo "== tarnvel-check.exe --tga under Wine against the native checker" >&2
comparison "--tga comparison" "$wine_owned_dir/tga-summary" \
  /usr/bin/python3 "$root/tests/checker/tga_tree_check.py" \
    --tree-writer "$native_build/tests/tarnvel-tga-tree" --native "$native_build/tarnvel-host" \
    --real-textures "$root/../shared/corpus/textures" --windows "$windows_build/tarnvel-check.exe" \
    --windows-host "$windows_build/tarnvel-host.exe" \
    --summary "$wine_owned_dir/tga-summary" "$wine_owned_dir/tga"
comparison "--tga DDS comparison" "$wine_owned_dir/tga-dds-summary" \
  /usr/bin/python3 "$root/tests/checker/tga_tree_check.py" --dds \
    --tree-writer "$native_build/tests/tarnvel-tga-tree" --native "$native_build/tarnvel-host" \
    --real-textures "$root/../shared/corpus/textures" --windows "$windows_build/tarnvel-check.exe" \
    --windows-host "$windows_build/tarnvel-host.exe" \
    --summary "$wine_owned_dir/tga-dds-summary" "$wine_owned_dir/tga-dds"

echo "== tarnvel-check.exe --tga on a hostile tree" >&2
comparison "hostile --tga" "$wine_owned_dir/hostile-summary" \
  /usr/bin/python3 "$root/tests/checker/tga_hostile_check.py" \
    --tree-writer "$native_build/tests/tarnvel-hostile-tree" --native "$native_build/tarnvel-host" \
    --windows "$windows_build/tarnvel-check.exe" \
    --launcher "$windows_build/tests/tarnvel-test-launcher.exe" \
    --summary "$wine_owned_dir/hostile-summary" "$wine_owned_dir/hostile"

echo "== tarnvel-check.exe on a Windows user's paths and habits" >&2
comparison "Windows paths" "$wine_owned_dir/paths/summary" \
  python3 "$here/check_windows_paths.py" --checker "$windows_build/tarnvel-check.exe" \
    --host "$windows_build/tarnvel-host.exe" \
    --launcher "$windows_build/tests/tarnvel-test-launcher.exe" \
    --make-sample "$native_build/examples/tarnvel-make-sample" --work "$wine_owned_dir/paths"

echo "wine: $passed passed, $failed failed"
exit $status
