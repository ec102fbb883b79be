#!/usr/bin/env bash
# Checks the house style: every tracked C++ file exactly as clang-format-14
# writes it (.clang-format), every include within what its layer may use
# (scripts/check-layers.sh), and the sources of the Linux build and those
# only the Windows build compiles clean under clang-tidy-14's checks
# (.clang-tidy). Fails naming what is wrong.
#
#   scripts/check-style.sh [format|layers|tidy]...   all when none is named
#
# The tidy step reads build/compile_commands.json and configures build/ for
# it, and does the same with build-win32/ for the files only the Windows
# cross build compiles (no compiling is needed). JOBS sets its parallelism
# (default: nproc).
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

# run_tidy DATABASE-FOLDER [ARG...] runs clang-tidy-14 over the files of
# the compile database in DATABASE-FOLDER that are ours, the extra
# arguments given to each run; prints the faults and fails when there are.
run_tidy() {
  local database=$1 log status=0
  shift
  log=$(mktemp)
  run-clang-tidy-14 -clang-tidy-binary clang-tidy-14 -p "$database" -j "$jobs" -quiet \
    -extra-arg=-Wno-unknown-warning-option "$@" -header-filter="$ours" "$ours" >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    # The diagnostics with their source lines, without colours (the runner
    # always asks for them), its echo of each command and clang-tidy's
    # counts of the warnings it suppressed in system headers.
    sed 's/\x1b\[[0-9;]*m//g' "$log" |
      grep -vE '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|[0-9]+ warnings? treated as errors)' >&2 ||
      true
  fi
  rm -f "$log"
  return "$status"
}

# The files only the Windows build compiles (the Win32 window, sockets,
# console and code page, and their tests), as a compile database of their
# own, read from build-win32/compile_commands.json (configured for it, not
# built). Clang parses them as the i686 mingw-w64 target, with the C++
# library headers of the mingw-w64 compiler that builds them.
check_tidy_windows() {
  source scripts/lib/build.sh
  configure_windows >/dev/null
  local database status=0 folder
  database=$(mktemp -d)
  python3 scripts/lib/windows-only-compile-commands.py "$ours" build/compile_commands.json \
    build-win32/compile_commands.json >"$database/compile_commands.json"
  local -a mingw_args=(-extra-arg=--target=i686-w64-mingw32)
  while read -r folder; do
    mingw_args+=("-extra-arg=-isystem$(realpath "$folder")")
  done < <(i686-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <...> search starts here/,/^End of search list/p' | grep '/include/c++')
  run_tidy "$database" "${mingw_args[@]}" || status=$?
  rm -rf "$database"
  return "$status"
}

check_tidy() {
  local status=0
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  if run_tidy build; then
    echo "check-style: tidy: the Linux build's sources are clean under .clang-tidy"
  else
    status=1
  fi
  if check_tidy_windows; then
    echo "check-style: tidy: the sources only the Windows build compiles are clean under .clang-tidy"
  else
    status=1
  fi
  ((status == 0)) ||
    echo "check-style: clang-tidy found the faults above (.clang-tidy lists the checks)." >&2
  return "$status"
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
