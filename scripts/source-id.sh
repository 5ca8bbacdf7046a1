#!/usr/bin/env bash
# Says which sources a build is made from, in two lines:
#   the commit, followed by " with uncommitted changes" when the working tree differs from it;
#   how many commits it is past its release's commit, 0 for the release itself ("unknown" in a
#   shallow clone that does not reach the release).
# The release's commit is the last one that changed the version line, project(tarnvel VERSION
# ...) in CMakeLists.txt: tags need not travel with a clone, that line always does.
# TARNVEL_SOURCE_COMMIT and TARNVEL_COMMITS_SINCE_RELEASE, when set, stand in for either answer:
# a copy of the sources has no git to ask.
# usage: source-id.sh
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "source-id.sh: $*" >&2
  exit 1
}

commit=${TARNVEL_SOURCE_COMMIT:-}
if [ -z "$commit" ]; then
  commit=$(git rev-parse HEAD 2>/dev/null) ||
    fail "not a git checkout; set TARNVEL_SOURCE_COMMIT"
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    commit="$commit with uncommitted changes"
fi
[[ $commit =~ ^[0-9a-f]{40}([0-9a-f]{24})?( with uncommitted changes)?$ ]] ||
  fail "TARNVEL_SOURCE_COMMIT is \"$commit\", not a full commit id"

distance=${TARNVEL_COMMITS_SINCE_RELEASE:-}
if [ -z "$distance" ]; then
  git rev-parse --git-dir >/dev/null 2>&1 ||
    fail "not a git checkout; set TARNVEL_COMMITS_SINCE_RELEASE"
  id=${commit%% *}
  release=$(git log -1 --format=%H -G'^project[(]tarnvel VERSION ' "$id" -- CMakeLists.txt)
  [ -n "$release" ] || fail "no commit of $id sets the version line of CMakeLists.txt"
  distance=$(git rev-list --count "$release..$id")
  # The oldest commit of a shallow clone holds the whole file, so it passes for the release
  # whether it is or not: how far the build is from its release cannot be told there.
  shallow=$(git rev-parse --git-path shallow)
  if [ -f "$shallow" ] && grep -qx "$release" "$shallow"; then
    echo "source-id.sh: a shallow clone: how far past its release it is cannot be told" \
      "(git fetch --unshallow, or set TARNVEL_COMMITS_SINCE_RELEASE)" >&2
    distance=unknown
  fi
fi
[[ $distance =~ ^(0|[1-9][0-9]*|unknown)$ ]] ||
  fail "TARNVEL_COMMITS_SINCE_RELEASE is \"$distance\", not a count of commits"

printf '%s\n%s\n' "$commit" "$distance"
