#!/usr/bin/env bash
# Runs a Windows program under Wine on an Xvfb display of its own, for
# suites whose windows need one. Meant to run inside
# cmake/wine-private-network.sh (WINEPREFIX set, a Wine server and an X
# socket directory of the namespace's own), which starts Wine's server only
# once DISPLAY is set here.
#
#   wine-private-network.sh PREFIX bash wine_on_xvfb.sh [--dpi N] PROGRAM.exe [ARGUMENTS...]
#
# --dpi sets the system's DPI in the prefix first (96 by default); the
# prefix's writes stay inside the namespace.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/display.sh"

pids=()
xvfb_log=$(mktemp)
trap 'wineserver -k 2>/dev/null || true; kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true; rm -f "$xvfb_log"' EXIT
dpi=96
if [[ ${1:-} == --dpi ]]; then
  dpi=$2
  shift 2
fi
# A screen large enough for the window at its DPI.
start_xvfb "$xvfb_log" "$((1024 * dpi / 96))x$((768 * dpi / 96))x24" ||
  { echo "wine_on_xvfb.sh: Xvfb did not start" >&2; exit 1; }
if ((dpi != 96)); then
  "$here/../../cmake/wine-run.sh" "$WINEPREFIX" reg add 'HKCU\Control Panel\Desktop' \
    /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
fi
status=0
"$here/../../cmake/wine-run.sh" "$WINEPREFIX" "$@" || status=$?
exit "$status"
