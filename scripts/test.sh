#!/usr/bin/env bash
# Everything CI runs: installs what is missing, builds the native and the 32-bit Windows targets,
# runs every test, and makes the release package twice to see that it comes out the same.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh
scripts/wine/install.sh

# Every file of the checkout (of the copy, without git), NUL-separated.
project_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z
  else
    find . -path ./build -prune -o -type f -print0
  fi
}

echo "== formatting: every C++ source as clang-format writes it" >&2
project_files | grep -zE '\.(cpp|h)$' | xargs -0 clang-format --dry-run --Werror

echo "== shell scripts: shellcheck on every one (.shellcheckrc)" >&2
mapfile -t shell_scripts < <(
  { project_files | grep -zE '\.sh$' | tr '\0' '\n'
    project_files | xargs -0 awk 'FNR == 1 && /^#!.*(bash|\/sh)/ { print FILENAME } { nextfile }'
  } | sort -u)
shellcheck "${shell_scripts[@]}"

echo "== includes: every folder looks only down, as README's table says" >&2
scripts/check-includes.py

# Warnings fail the CI builds.
strict=(-DTARNVEL_WARNINGS_AS_ERRORS=ON)

echo "== native build and tests" >&2
cmake --preset native "${strict[@]}" >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

echo "== callers: every function of the plug-in and the checker is called by them (build/callers)" >&2
scripts/check-callers.py

echo "== the suite under the address, undefined-behaviour and leak sanitizers" >&2
cmake --preset sanitize "${strict[@]}" >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

echo "== fuzzing: every committed input once, then a one-minute campaign" >&2
scripts/fuzz.sh ci

echo "== benchmarks, one smoke pass (no timing judged)" >&2
scripts/bench.sh --smoke
scripts/bench-blp.sh 64 >/dev/null
scripts/bench-dds.sh 64 >/dev/null

echo "== 32-bit Windows build" >&2
cmake --preset windows "${strict[@]}" >/dev/null
cmake --build --preset windows -j"$jobs"
scripts/check-dll.sh build/windows/tarnvel.dll
scripts/check-dll.sh --imports scripts/check-imports.txt --exports "" \
  build/windows/tarnvel-check.exe

# The package's DLL is built once more, in build/package: it must be the DLL tested under Wine.
echo "== release package, and the same again from a copy of the sources elsewhere" >&2
zip=$(scripts/package.sh | tail -n 1 | cut -d' ' -f3-)
scripts/check-package.sh "$zip" build/windows
scripts/check-reproducible.sh "$zip"
echo "== a release's package and the next commit's, told apart" >&2
scripts/check-release-id.sh

echo "== 32-bit Windows tests under Wine" >&2
scripts/wine/run-windows-tests.sh build/windows build/native
