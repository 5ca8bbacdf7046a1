#!/usr/bin/env bash
# The fuzz target: build it, replay the committed inputs, or run a campaign.
#
#   scripts/fuzz.sh build                 clang build with ASan+UBSan in build/fuzz
#   scripts/fuzz.sh replay                every committed input once (fuzz/corpus, fuzz/regression)
#   scripts/fuzz.sh run SECONDS [JOBS]    a campaign of SECONDS with JOBS parallel processes
#                                         (default 1); corpus in build/fuzz/corpus, findings in
#                                         build/fuzz/findings
#   scripts/fuzz.sh merge                 add the campaign's new coverage to fuzz/corpus
#   scripts/fuzz.sh ci                    replay, then a campaign of one minute on 4 processes
#
# run and ci fail when the campaign wrote a finding (crash, leak, timeout, out-of-memory).
# Every input is one whole import through the reference host; see fuzz/import_fuzzer.cpp for
# what is checked beyond the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz
fuzzer=$build/fuzz/tarnvel_fuzz
cc=${TARNVEL_FUZZ_CC:-clang-14}
cxx=${TARNVEL_FUZZ_CXX:-clang++-14}
# The largest input a campaign makes; a linear parse of it under the sanitizers takes well under
# a millisecond, so a timeout of seconds only catches work that grows faster than the input.
max_len=65536
timeout=10

build() {
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DTARNVEL_SANITIZE=ON -DTARNVEL_BUILD_FUZZ=ON -DTARNVEL_BUILD_TESTS=ON \
    -DTARNVEL_BUILD_HOST=ON >/dev/null
  cmake --build "$build" --target tarnvel_fuzz tarnvel_fuzz_seeds -j"$(nproc)" >/dev/null
}

seeds() {
  local folder=$build/seeds
  rm -rf "$folder" && mkdir -p "$folder"
  "$build/fuzz/tarnvel_fuzz_seeds" "$folder"
  for sample in examples/sample.mdx examples/sample_1100.mdx; do
    [ -f "$sample" ] && cp "$sample" "$folder/"
  done
  echo "$folder"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# TARNVEL_FUZZ_FLAGS adds libFuzzer flags, for instance -use_value_profile=1.
read -r -a extra <<<"${TARNVEL_FUZZ_FLAGS:-}"
common=(-dict="$root/fuzz/mdx.dict" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048
        -print_final_stats=1 "${extra[@]}")

case "${1:-}" in
  build)
    build
    ;;
  replay)
    build
    # Every file once, in a fixed order: deterministic, and a failure names its input.
    mapfile -t inputs < <(find "$root/fuzz/corpus" "$root/fuzz/regression" "$(seeds)" \
                            -type f ! -name '*.md' 2>/dev/null | sort)
    "$fuzzer" "${common[@]}" -runs=1 "${inputs[@]}" 2>"$build/replay.log" \
      || { tail -n 40 "$build/replay.log" >&2; exit 1; }
    echo "fuzz replay: ${#inputs[@]} inputs, no failure" >&2
    ;;
  run)
    seconds=${2:?seconds}
    jobs=${3:-1}
    build
    corpus=$build/corpus
    findings=$build/findings
    mkdir -p "$corpus" "$findings"
    seed_folder=$(seeds)
    fork=()
    [ "$jobs" -gt 1 ] && fork=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    before=$(find "$findings" -type f | wc -l)
    status=0
    "$fuzzer" "${common[@]}" "${fork[@]}" -max_total_time="$seconds" \
      -artifact_prefix="$findings/" "$corpus" "$seed_folder" "$root/fuzz/corpus" \
      "$root/fuzz/regression" || status=$?
    after=$(find "$findings" -type f | wc -l)
    if [ "$status" -ne 0 ] || [ "$after" -gt "$before" ]; then
      echo "fuzz campaign found $((after - before)) new input(s) in $findings:" >&2
      # The newest first.
      find "$findings" -type f -printf '%T@ %f\n' | sort -rn | cut -d' ' -f2- |
        head -n $((after - before + 1)) >&2
      exit 1
    fi
    ;;
  ci)
    "$0" replay
    "$0" run 60 4 2>"$build/ci-campaign.log" || { tail -n 60 "$build/ci-campaign.log" >&2; exit 1; }
    grep -E '^#[0-9]+' "$build/ci-campaign.log" | tail -n 1 >&2
    ;;
  merge)
    # Only inputs below 12 KB: they reach nearly every edge that larger ones do, and keep the
    # committed corpus to a few MB.
    [ -d "$build/corpus" ] || { echo "no campaign corpus in $build/corpus" >&2; exit 1; }
    small=$build/merge-small
    rm -rf "$small" && mkdir -p "$small" "$root/fuzz/corpus"
    find "$build/corpus" -type f -size -12k -exec cp {} "$small/" \;
    "$fuzzer" "${common[@]}" -merge=1 "$root/fuzz/corpus" "$small"
    ;;
  *)
    sed -n '2,14p' "$0" >&2
    exit 2
    ;;
esac
