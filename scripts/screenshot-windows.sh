#!/usr/bin/env bash
# Takes a picture of the Windows program's window after a search of six
# simulated modules, the second one selected: vorlanth.exe under Wine on
# Xvfb next to modsim, inside a private loopback-only network namespace.
#
#   scripts/screenshot-windows.sh [output.png [WINDOW OPTION...]]
#       default: docs/screenshot-windows.png; e.g. docs/screenshot-windows-en.png --language en
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/build.sh
build_windows vorlanth
output=$(realpath -m "${1:-docs/screenshot-windows.png}")
exec tests/win32/window_end_to_end.sh "$PWD/build-win32/wineprefix" "$PWD/build-win32/vorlanth.exe" \
  "$PWD/build/tools/modsim/modsim" --screenshot "$output" "${@:2}"
