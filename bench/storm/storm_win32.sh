#!/usr/bin/env bash
# Runs vorlanth_storm_win32.exe (the Win32 window under Wine) against modsim,
# all inside a private loopback-only network namespace made here, with an
# Xvfb display of its own. Options are the storm program's (--help).
#
#   bench/storm/storm_win32.sh [--searches N] [--modules N] [--flood RATE] ...
#
# VORLANTH_WIN32_BUILD (default build-win32) holds the program and the Wine
# prefix, VORLANTH_MODSIM (default build/tools/modsim/modsim) the Linux
# module simulator, VORLANTH_JUNK_FLOOD (default
# build/bench/storm/storm_junk_flood) the Linux flood sender that --flood
# runs; scripts/build-windows.sh vorlanth_storm_win32 builds them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "${VORLANTH_WIN32_BUILD:-$root/build-win32}")
modsim=$(realpath "${VORLANTH_MODSIM:-$root/build/tools/modsim/modsim}")
junk_flood=$(realpath -m "${VORLANTH_JUNK_FLOOD:-$root/build/bench/storm/storm_junk_flood}")
program=$build/bench/storm/vorlanth_storm_win32.exe

source "$root/scripts/lib/wine.sh"
if [[ -z ${VORLANTH_WINE_TEST_INSIDE:-} ]]; then
  [[ -x $modsim ]] || { echo "storm_win32.sh: no modsim at $modsim" >&2; exit 2; }
  [[ -f $program ]] || { echo "storm_win32.sh: no program at $program" >&2; exit 2; }
  export VORLANTH_WIN32_BUILD=$build VORLANTH_MODSIM=$modsim VORLANTH_JUNK_FLOOD=$junk_flood
fi
enter_wine_private_network "$build/wineprefix" "$@"

flood=
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  case ${args[i]} in
    --flood) flood=${args[i + 1]:-} ;;
  esac
done

start_wine_test_work
source "$root/scripts/lib/display.sh"
start_xvfb "$work/xvfb.log" || { echo "Xvfb did not start" >&2; exit 1; }

# modsim's module count, as the program takes its options (0 for --help);
# asked once Wine has the display.
modules=$("$root/cmake/wine-run.sh" "$WINEPREFIX" "$program" --print-module-count "$@")
"$modsim" --count "$modules" --log "$work/modsim.log" >"$work/modsim.out" 2>&1 &
pids+=($!)
wait_for 10 grep -qs '^ready ' "$work/modsim.log" || {
  echo "modsim did not start:" >&2
  cat "$work/modsim.out" >&2
  exit 1
}

if [[ -n $flood ]]; then
  [[ -x $junk_flood ]] || { echo "storm_win32.sh: no flood sender at $junk_flood" >&2; exit 2; }
  "$junk_flood" "$flood" >"$work/flood.out" 2>&1 &
  flood_pid=$!
  pids+=($flood_pid)
fi

# The program's clock is the system time, modsim's log CLOCK_MONOTONIC.
offset=$(python3 -c 'import time
print("%.6f" % (time.clock_gettime(time.CLOCK_REALTIME) - time.clock_gettime(time.CLOCK_MONOTONIC)))')
status=0
"$root/cmake/wine-run.sh" "$WINEPREFIX" "$program" "$@" --modsim-log "Z:$work/modsim.log" \
  --clock-offset "$offset" || status=$?
if [[ -n $flood ]]; then
  kill -TERM "$flood_pid" 2>/dev/null || true
  wait "$flood_pid" 2>/dev/null || true
  cat "$work/flood.out"
fi
exit "$status"
