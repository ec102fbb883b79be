#!/usr/bin/env bash
# Takes a picture of the window after a search: the program runs under Xvfb
# (with a small window manager, for the frame and caption) next to simulated
# modules, all inside a private loopback-only network namespace.
#
#   scripts/screenshot.sh [output.png [WINDOW OPTION...]]
#       default: docs/screenshot-linux.png; e.g. docs/screenshot-linux-en.png --language en
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh
source scripts/lib/display.sh
source scripts/lib/private-network.sh

if [[ -z ${VORLANTH_PRIVATE_NETWORK:-} ]]; then build_program; fi
enter_private_network "$@"

output=${1:-docs/screenshot-linux.png}
window_options=("${@:2}")
mkdir -p "$(dirname "$output")"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work/xvfb.log" || { echo "Xvfb did not start" >&2; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

"$MODSIM" --count 4 \
  --module 'name=一号楼大厅主钟,ip=192.168.1.21' \
  --module 'name=Lab clock B2,ip=192.168.1.22' \
  --log "$work/modsim.log" &
pids+=($!)
# The 1-second pause lets modsim bind its port before the search goes out.
sleep 1

"$PROGRAM" "${window_options[@]}" >"$work/program.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'Vorlanth' | head -n 1)
sleep 1
# Where the inside of the frame is on the screen.
X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
frame=$(xwininfo -id "$window" -children | awk '/Parent window id/ { print $4 }')
xwininfo -id "$frame" | awk '/Absolute upper-left|Width|Height/ { printf "%s ", $NF } END { print "" }' |
  { read -r left top width height; echo "window frame: ${width}x${height} at $left,$top"; }

# Button1 "搜索设备" sits at 8+3+6, 5+8+10 in the window, 299x63.
xdotool mousemove $((X + 17 + 150)) $((Y + 23 + 31)) click 1
sleep 3
# Then a click on the list's second module row.
xdotool mousemove $((X + 13 + 50)) $((Y + 97 + 1 + 24 + 24 + 12)) click 1
sleep 0.5

import -window root "$work/screen.png"
# The window with its frame, cut out of the black screen around it.
convert "$work/screen.png" -crop "740x520+$((X - 30))+$((Y - 50))" +repage \
  -trim +repage -bordercolor white -border 8 "$output"
echo "wrote $output"
