# Sourced by the release tests: a clone of the sources to make tags in.
#
# scratch_clone SOURCE DIR COUNT clones SOURCE into DIR with no tag, and
# prints its last COUNT commits along the first parents, oldest first.
scratch_clone() {
  git clone -q --no-hardlinks "$1" "$2"
  git -C "$2" tag -l | xargs -r git -C "$2" tag -d >/dev/null
  git -C "$2" rev-list --first-parent --max-count="$3" HEAD | tac
}

# project_version DIR prints the version project() names in DIR.
project_version() {
  sed -n 's/^project(Vorlanth VERSION \([0-9.]*\) .*/\1/p' "$1/CMakeLists.txt"
}

# built_version DIR prints the version, the four numbers and the commit a
# build of DIR would make, one a line.
built_version() {
  cmake -DSOURCE="$1" -P "$(dirname "${BASH_SOURCE[0]}")/../../cmake/print-version.cmake"
}
