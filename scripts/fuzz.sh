#!/usr/bin/env bash
# The fuzz target: build it, replay the committed inputs, or run a campaign.
#
#   scripts/fuzz.sh build                 clang build with ASan+UBSan in build/fuzz
#   scripts/fuzz.sh replay                every committed input once (fuzz/corpus, fuzz/regression)
#   scripts/fuzz.sh run SECONDS [JOBS]    a campaign of SECONDS with JOBS parallel processes
#                                         (default 1); corpus in build/fuzz/corpus, findings in
#                                         build/fuzz/findings
#   scripts/fuzz.sh merge                 add the campaign's new coverage to fuzz/corpus
#   scripts/fuzz.sh blp-replay            the texture target's committed inputs once
#                                         (fuzz/blp_corpus, with its seeds and
#                                         ../shared/corpus/textures)
#   scripts/fuzz.sh blp-run SECONDS [JOBS]  a campaign of the texture target, in
#                                         build/fuzz/blp-corpus and build/fuzz/blp-findings
#   scripts/fuzz.sh blp-merge             add its new coverage to fuzz/blp_corpus
#   scripts/fuzz.sh ci                    both replays, then a campaign of one minute on 4
#                                         processes: 45 s of imports, 15 s of texture files
#
# run, blp-run and ci fail when the campaign wrote a finding (crash, leak, timeout,
# out-of-memory). Every input of the import target is one whole import through the reference
# host; see fuzz/import_fuzzer.cpp for what is checked beyond the sanitizers. Every input of the
# texture target is one BLP or DDS file converted to TGA (fuzz/blp_fuzzer.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz
fuzzer=$build/fuzz/tarnvel_fuzz
blp_fuzzer=$build/fuzz/tarnvel_blp_fuzz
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
  cmake --build "$build" --target tarnvel_fuzz tarnvel_fuzz_seeds tarnvel_blp_fuzz \
    tarnvel_blp_fuzz_seeds -j"$(nproc)" >/dev/null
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

blp_seeds() {
  local folder=$build/blp-seeds
  rm -rf "$folder" && mkdir -p "$folder"
  "$build/fuzz/tarnvel_blp_fuzz_seeds" "$folder"
  echo "$folder"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# TARNVEL_FUZZ_FLAGS adds libFuzzer flags, for instance -use_value_profile=1.
read -r -a extra <<<"${TARNVEL_FUZZ_FLAGS:-}"
common=(-dict="$root/fuzz/mdx.dict" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048
        -print_final_stats=1 "${extra[@]}")
blp_common=(-dict="$root/fuzz/blp.dict" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048
            -print_final_stats=1 "${extra[@]}")
real_textures=$root/../shared/corpus/textures

# A campaign: FUZZER SECONDS JOBS CORPUS FINDINGS FLAGS_ARRAY_NAME SEED_FOLDER...
campaign() {
  local target=$1 seconds=$2 jobs=$3 corpus=$4 findings=$5
  local -n flags=$6
  shift 6
  mkdir -p "$corpus" "$findings"
  local fork=()
  [ "$jobs" -gt 1 ] && fork=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  local before after status=0
  before=$(find "$findings" -type f | wc -l)
  "$target" "${flags[@]}" "${fork[@]}" -max_total_time="$seconds" \
    -artifact_prefix="$findings/" "$corpus" "$@" || status=$?
  after=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$after" -gt "$before" ]; then
    echo "fuzz campaign found $((after - before)) new input(s) in $findings:" >&2
    # The newest first.
    find "$findings" -type f -printf '%T@ %f\n' | sort -rn | cut -d' ' -f2- |
      head -n $((after - before + 1)) >&2
    return 1
  fi
}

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
    campaign "$fuzzer" "$seconds" "$jobs" "$build/corpus" "$build/findings" common "$(seeds)" \
      "$root/fuzz/corpus" "$root/fuzz/regression"
    ;;
  blp-replay)
    build
    mapfile -t inputs < <(find "$root/fuzz/blp_corpus" "$(blp_seeds)" "$real_textures" \
                            -type f ! -name '*.md' ! -name '*.tsv' 2>/dev/null | sort)
    "$blp_fuzzer" "${blp_common[@]}" -runs=1 "${inputs[@]}" 2>"$build/blp-replay.log" \
      || { tail -n 40 "$build/blp-replay.log" >&2; exit 1; }
    echo "blp fuzz replay: ${#inputs[@]} inputs, no failure" >&2
    ;;
  blp-run)
    seconds=${2:?seconds}
    jobs=${3:-1}
    build
    textures=()
    [ -d "$real_textures" ] && textures=("$real_textures")
    campaign "$blp_fuzzer" "$seconds" "$jobs" "$build/blp-corpus" "$build/blp-findings" \
      blp_common "$(blp_seeds)" "$root/fuzz/blp_corpus" "${textures[@]}"
    ;;
  ci)
    "$0" replay
    "$0" blp-replay
    "$0" run 45 4 2>"$build/ci-campaign.log" || { tail -n 60 "$build/ci-campaign.log" >&2; exit 1; }
    grep -E '^#[0-9]+' "$build/ci-campaign.log" | tail -n 1 >&2
    "$0" blp-run 15 4 2>"$build/ci-blp-campaign.log" ||
      { tail -n 60 "$build/ci-blp-campaign.log" >&2; exit 1; }
    grep -E '^#[0-9]+' "$build/ci-blp-campaign.log" | tail -n 1 >&2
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
  blp-merge)
    [ -d "$build/blp-corpus" ] || { echo "no campaign corpus in $build/blp-corpus" >&2; exit 1; }
    small=$build/blp-merge-small
    rm -rf "$small" && mkdir -p "$small" "$root/fuzz/blp_corpus"
    find "$build/blp-corpus" -type f -size -12k -exec cp {} "$small/" \;
    "$blp_fuzzer" "${blp_common[@]}" -merge=1 "$root/fuzz/blp_corpus" "$small"
    ;;
  *)
    sed -n '2,22p' "$0" >&2
    exit 2
    ;;
esac
