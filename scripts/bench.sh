#!/usr/bin/env bash
# Builds the benchmarks (optimised), writes the synthetic models once and runs the read command,
# the builder and both against the physical baselines, then prints the table, the import of each
# model in processes of its own (the read command, then the builder, on a heap nothing warmed)
# and the goals, judged on those fresh processes.
#
#   scripts/bench.sh [SIZE...]   sizes like 10K, 1M, 200M; by default 10K to 200M
#   scripts/bench.sh --smoke     the smallest model, every benchmark once, no timing judged
#
# Extra Google Benchmark flags can be passed in BENCH_FLAGS. BENCH_HUGEPAGES=1 lets the C library
# back large blocks with transparent huge pages: on machines where a page fault is dear (virtual
# machines), that separates the cost of fresh memory from the cost of the import itself.
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
sizes=()
for arg in "$@"; do
  case "$arg" in
    --smoke) smoke=1 ;;
    *) sizes+=("$arg") ;;
  esac
done
if [ ${#sizes[@]} -eq 0 ]; then
  if [ $smoke -eq 1 ]; then sizes=(10K); else sizes=(10K 100K 1M 10M 50M 200M); fi
fi

scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target tarnvel-genmodel tarnvel-bench >/dev/null

models_dir=build/bench/models
mkdir -p "$models_dir"
models=()
for size in "${sizes[@]}"; do
  model="$models_dir/model-$size.mdx"
  # The generator is deterministic, so a model written once stays valid.
  [ -s "$model" ] || build/bench/bench/tarnvel-genmodel "$size" "$model" >&2
  models+=("$model")
done

if [ "${BENCH_HUGEPAGES:-0}" = 1 ]; then
  export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
  echo "large blocks on transparent huge pages" >&2
fi
if [ $smoke -eq 1 ]; then
  exec build/bench/bench/tarnvel-bench --once "${models[@]}"
fi
# Three repetitions; the table takes their medians.
read -r -a extra <<<"${BENCH_FLAGS:-}"
exec build/bench/bench/tarnvel-bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  "${extra[@]}" "${models[@]}"
