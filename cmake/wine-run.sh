#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own, quietly and
# without a display. The prefix is created on first use.
#
#   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
#   wine-run.sh PREFIX            (only creates the prefix)
set -euo pipefail
prefix=$1
shift

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
# No .NET or HTML engine: the programs need neither, and asking for them
# would make the first start wait on a download prompt.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

if [[ ! -f $prefix/system.reg ]]; then
  mkdir -p "$(dirname "$prefix")"
  # Several tests may start at once; only one creates the prefix.
  # The window's Chinese fonts are mapped as it is made (wine-fonts.reg).
  flock -o "$prefix.lock" bash -c '
    [[ -f $WINEPREFIX/system.reg ]] && exit 0
    wineboot --init
    iconv -f UTF-8 -t UTF-16 "$0" >"$WINEPREFIX/drive_c/vorlanth-fonts.reg"
    wine regedit /S "C:\\vorlanth-fonts.reg"
    wineserver --wait' "$(dirname "$0")/wine-fonts.reg"
fi
# Start the Wine server and Wine's own background programs here, detached
# from our output, unless a server is running already: started by the
# program instead, they would keep its stdout and stderr open for as long
# as they linger, and CTest would wait for them after every test. One caller
# at a time, so that the others find them running. The server stays for
# VORLANTH_WINE_LINGER seconds (default 60) after its last program, so a
# build's and a test run's programs all find it warm. (-o: the server and
# those programs must not inherit the lock and hold it while they run.)
flock -o "$prefix.lock" bash -c '
  if wineserver -p"${VORLANTH_WINE_LINGER:-60}" </dev/null >/dev/null 2>&1; then
    wine wineboot </dev/null >/dev/null 2>&1 || true
  fi'
if (($# > 0)); then exec wine "$@"; fi
