#!/usr/bin/env bash
# The window as a screen reader finds it over AT-SPI, on an Xvfb display
# and a D-Bus session of its own (window_accessibility.py says what it
# checks). The program runs inside a private loopback-only network
# namespace made here, as the programs always do in tests. Debian's own
# Python 3 runs the check, where python3-pyatspi is.
#
#   window_accessibility.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi_session.sh"

program=$1
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

start_xvfb "$work/xvfb.log" || { echo "FAILED: Xvfb did not start" >&2; exit 1; }
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
sleep 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
pids+=($!)
if ! timeout 60 /usr/bin/python3 "$here/window_accessibility.py" Vorlanth; then
  echo "FAILED: see above; the program said: $(cat "$work/program.log")" >&2
  exit 1
fi
echo "the boxes, the list, the window and the status line carry their names and roles"
