#!/usr/bin/env bash
# The window as a desktop's shell sees it, on an Xvfb display of its own:
# its class is the one its desktop entry names, so that taskbars and Alt-Tab
# put it under the menu entry, and it carries the application icon in
# every size it is rendered in. The program runs inside a private
# loopback-only network namespace made here, as the programs always do in
# tests.
#
#   window_identity.sh PROGRAM DESKTOP_FILE SIZE...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/private-network.sh"
enter_private_network "$@"
source "$here/../../scripts/lib/display.sh"

program=$1 entry=$2
shift 2
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name 'VorlanthNTP' | head -n 1) ||
  fail "the window did not appear: $(cat "$work/program.log")"
identity=$(window_identity_fault "$window" "$entry") || fail "$identity"
for size in "$@"; do
  [[ " $identity " == *" ${size}x$size "* ]] || fail "the window's icon has no ${size} px image: $identity"
done
echo "the window has the class its desktop entry names and an icon of $identity"
