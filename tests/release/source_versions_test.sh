#!/usr/bin/env bash
# What a build of sources that are not a full clone says it is, in a
# scratch clone with a release tagged: a shallow clone is refused, saying
# how to count its commits; the source archive of the tag is the release,
# with its commit; that of another commit, and a tree with neither git nor
# an archive's record, are refused, saying how a release is built.
#
#   source_versions_test.sh SOURCE
set -euo pipefail
source "$(dirname "$0")/scratch_clone.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The release tagged on the last commit, and a commit after it.
mapfile -t commits < <(scratch_clone "$1" "$work/clone" 1)
release=$(project_version "$work/clone")
git -C "$work/clone" tag "v$release"
git -C "$work/clone" -c user.name=Test -c user.email=test@localhost commit -q --allow-empty -m later
commits+=("$(git -C "$work/clone" rev-parse HEAD)")

# refused WHAT PATTERN DIR: the build of DIR fails, saying PATTERN.
refused() {
  ! built_version "$3" >"$work/said" 2>&1 || fail "$1 was built as $(head -n 1 "$work/said")"
  # CMake wraps its messages: the words, whatever the lines.
  tr -s ' \n' '  ' <"$work/said" | grep -F "$2" >/dev/null || fail "$1 was refused without saying \"$2\": $(cat "$work/said")"
  echo "$1: refused"
}

git clone -q --depth 1 "file://$work/clone" "$work/shallow"
refused "a shallow clone" "git fetch --unshallow" "$work/shallow"

mkdir "$work/archive"
git -C "$work/clone" archive "v$release" | tar -x -C "$work/archive"
mapfile -t built < <(built_version "$work/archive")
[[ ${built[0]} == "$release" && ${built[2]} == "${commits[0]}" ]] ||
  fail "the archive of v$release builds ${built[0]} of commit ${built[2]}"
echo "the archive of v$release: $release, commit ${commits[0]}"

rm -rf "$work/archive" && mkdir "$work/archive"
git -C "$work/clone" archive "${commits[1]}" | tar -x -C "$work/archive"
refused "the archive of a later commit" "git clone" "$work/archive"

rm -rf "$work/archive" && cp -r "$work/clone" "$work/archive" && rm -rf "$work/archive/.git"
refused "a tree without git" "git archive" "$work/archive"
