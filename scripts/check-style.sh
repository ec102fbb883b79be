#!/usr/bin/env bash
# Checks the house style: every tracked C++ file exactly as clang-format-14
# writes it (.clang-format), every include within what its layer may use
# (scripts/check-layers.sh), and the sources of the Linux build clean under
# clang-tidy-14's checks (.clang-tidy). Fails naming what is wrong.
#
#   scripts/check-style.sh [format|layers|tidy]...   all when none is named
#
# The tidy step reads build/compile_commands.json and configures build/ for
# it (no compiling is needed). JOBS sets its parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
# What is ours: the build directories and whatever they hold are not.
ours="^$PWD/(src|tests|bench|tools|fuzz)/"

check_format() {
  local files unformatted
  # Called as a condition, where a failing command would not stop the
  # function: a missing git must not look like a tree without C++ files.
  if ! files=$(git ls-files -- '*.cpp' '*.h') || [[ -z $files ]]; then
    echo "check-style: could not list the tracked C++ files with git" >&2
    return 1
  fi
  unformatted=$(tr '\n' '\0' <<<"$files" |
    xargs -0 -P "$jobs" -I{} sh -c \
      'clang-format-14 --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
  if [[ -n $unformatted ]]; then
    echo "check-style: these files differ from clang-format-14's layout:" >&2
    sed 's/^/  /' <<<"$unformatted" >&2
    echo "check-style: run clang-format-14 -i on them and commit the result." >&2
    return 1
  fi
  echo "check-style: format: every tracked .cpp and .h file as clang-format-14 writes it"
}

check_tidy() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  local log
  log=$(mktemp)
  if run-clang-tidy-14 -clang-tidy-binary clang-tidy-14 -p build -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option -header-filter="$ours" "$ours" >"$log" 2>&1; then
    rm -f "$log"
    echo "check-style: tidy: the Linux build's sources are clean under .clang-tidy"
    return 0
  fi
  # The diagnostics with their source lines, without colours (the runner
  # always asks for them), its echo of each command and clang-tidy's counts
  # of the warnings it suppressed in system headers.
  sed 's/\x1b\[[0-9;]*m//g' "$log" |
    grep -vE '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|[0-9]+ warnings? treated as errors)' >&2 ||
    true
  rm -f "$log"
  echo "check-style: clang-tidy found the faults above (.clang-tidy lists the checks)." >&2
  return 1
}

steps=("$@")
((${#steps[@]} > 0)) || steps=(format layers tidy)
status=0
for step in "${steps[@]}"; do
  case $step in
    format) check_format || status=1 ;;
    layers) scripts/check-layers.sh || status=1 ;;
    tidy) check_tidy || status=1 ;;
    *)
      echo "usage: scripts/check-style.sh [format|layers|tidy]..." >&2
      exit 2
      ;;
  esac
done
exit "$status"
