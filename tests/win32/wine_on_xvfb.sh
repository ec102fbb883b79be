#!/usr/bin/env bash
# Runs a Windows program under Wine on an Xvfb display of its own, for
# suites whose windows need one. Meant to run inside
# cmake/wine-private-network.sh (WINEPREFIX set, a Wine server and an X
# socket directory of the namespace's own), which starts Wine's server only
# once DISPLAY is set here.
#
#   wine-private-network.sh PREFIX bash wine_on_xvfb.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
display_file=$(mktemp)
# Xvfb takes a display number nobody holds and writes it once it listens.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true
  rm -f "$display_file"' EXIT
for ((i = 0; i < 100; ++i)); do
  [[ -s $display_file ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[[ -s $display_file ]] || { echo "wine_on_xvfb.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(<"$display_file")
status=0
"$here/../../cmake/wine-run.sh" "$WINEPREFIX" "$@" || status=$?
exit "$status"
