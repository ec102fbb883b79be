#!/usr/bin/env bash
# The Windows program end to end: vorlanth.exe under Wine on Xvfb, next to
# the Linux module simulator, all inside a private loopback-only network
# namespace made here. The operator's clicks and keys come from xdotool.
#
#   window_end_to_end.sh PREFIX VORLANTH_EXE MODSIM
#       search, try module 1 with a refused IP address, configure it with
#       the settings the search filled in, factory-reset module 1; fails
#       unless modsim got nothing for the first and both requests right
#   window_end_to_end.sh PREFIX VORLANTH_EXE MODSIM --screenshot OUT.png [WINDOW OPTION...]
#       search six modules, select the second, save a picture of the window
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine.sh"
enter_wine_private_network "$1" "$@"

prefix=$WINEPREFIX program=$2 modsim=$3
screenshot=
window_options=()
if [[ ${4:-} == --screenshot ]]; then
  screenshot=$5
  window_options=("${@:6}")
fi
wine_run=$here/../../cmake/wine-run.sh

start_wine_test_work

fail() {
  echo "FAILED: $*" >&2
  echo "--- modsim log" >&2
  cut -c1-160 "$work/modsim.log" >&2 || true
  exit 1
}

source "$here/../../scripts/lib/display.sh"

requests() { grep -sc "^request .* cmd=$1 " "$work/modsim.log" || true; }
replies() { grep -sc "^reply .* code=$1 " "$work/modsim.log" || true; }
at_least() { (($(requests "$1") >= $2)); }
replied() { (($(replies "$1") >= 1)); }

# VORLANTH_WINDOW_DPI sets the system's DPI (96 by default) for the window
# and a screen that holds it; the clicks below are at the layout's 96 DPI,
# scaled by at().
dpi=${VORLANTH_WINDOW_DPI:-96}
at() { echo $(($1 * dpi / 96)); }
start_xvfb "$work/xvfb.log" "$(at 1280)x$(at 800)x24" || fail "Xvfb did not start"
if ((dpi != 96)); then
  "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f >/dev/null
fi
# A window manager, for the frame and for moving the focus to each dialog.
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

modules=(--count 3)
if [[ -n $screenshot ]]; then
  modules=(--count 4 --module 'name=一号楼大厅主钟,ip=192.168.1.21'
    --module 'name=Lab clock B2,ip=192.168.1.22')
fi
"$modsim" "${modules[@]}" --log "$work/modsim.log" &
pids+=($!)
wait_for 10 grep -qs '^ready ' "$work/modsim.log" || fail "modsim did not start"

"$wine_run" "$prefix" "$program" "${window_options[@]}" >"$work/program.log" 2>&1 &
pids+=($!)
# "VorlanthNTP子钟设置", or "Vorlanth NTP clock setup" in English.
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vorlanth ?NTP' | head -n 1) ||
  fail "the window did not appear"
sleep 1
# Where the window's client area is on the screen: Wine gives the X window
# the client area and leaves the frame to the window manager.
X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')

# Clicks the middle of a control, given its place and size in the client area.
click_control() { xdotool mousemove $((X + $(at $(($1 + $3 / 2))))) $((Y + $(at $(($2 + $4 / 2))))) click 1; }
# Answers the confirmation that the last click opened with Enter (Yes).
confirm_with_enter() {
  timeout 15 xdotool search --sync --onlyvisible --name '^Confirm$' >/dev/null ||
    fail "no confirmation appeared"
  sleep 0.3
  xdotool key Return
}

# Button1 "搜索设备": GroupBox1 8,5 + GroupBox2 3,8 + 6,10; 299x63.
click_control 17 23 299 63
# The search sends once at the click and on each of eleven ticks.
wait_for 15 at_least 0x04 12 || fail "the search did not send its twelve requests"
wait_for 5 replied 0x84 || fail "no module answered the search"
sleep 0.5

if [[ -n $screenshot ]]; then
  # The list's second module row: StringGrid1 at 13,97, under its header.
  xdotool mousemove $((X + $(at $((13 + 50))))) $((Y + $(at $((97 + 2 + 20 + 24 + 12))))) click 1
  sleep 0.5
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$(at 740)x$(at 520)+$((X - $(at 30)))+$((Y - $(at 50)))" +repage \
    -trim +repage -bordercolor white -border 8 "$screenshot"
  echo "wrote $screenshot"
  exit 0
fi

# Field `offset`, `length` bytes, of the first request with code $1, in hex.
request_field() {
  grep -m1 "^request .* cmd=$1 " "$work/modsim.log" | sed 's/.* hex=//' |
    cut -c$((2 * $2 + 1))-$((2 * ($2 + $3)))
}
expect_field() {
  local got
  got=$(request_field "$1" "$2" "$3")
  [[ ${got^^} == "${5^^}" ]] || fail "$4: sent $got, expected $5"
}

# Types `text` over what the box at the given place and size holds.
type_into() {
  click_control "$1" "$2" "$3" "$4"
  xdotool key End shift+Home
  xdotool type --delay 20 "$5"
}
# Edit2, the IP box: GroupBox3 332,5 + GroupBox4 8,9 + 106,51; 105x21.
# A multicast address is refused as the command line refuses it: the
# information box, and nothing sent.
type_into 446 65 105 21 224.0.0.1
# Button2 "配置模块参数": GroupBox3 332,5 + GroupBox4 8,9 + 14,211; 123x55.
click_control 354 225 123 55
confirm_with_enter
timeout 15 xdotool search --sync --onlyvisible --name '^Vorlanth$' >/dev/null ||
  fail "no box refused the multicast IP address"
sleep 0.3
xdotool key Return
sleep 0.5
(($(requests 0x01) == 0)) || fail "a configure request went out with a refused IP address"
type_into 446 65 105 21 10.0.0.1

click_control 354 225 123 55
confirm_with_enter
wait_for 10 at_least 0x01 1 || fail "no configure request was sent"
wait_for 5 replied 0x81 || fail "module 1 did not take the configure request"
# Module 1 as modsim makes it: name 子钟1, 10.0.0.1, 255.255.0.0, gateway
# 10.0.0.254, NTP 10.0.0.69, interval 6000; its id is 02:4D:53:00:00:01.
expect_field 0x01 141 6 "configure target" 024D53000001
expect_field 0x01 68 8 "configure name" D7D3D6D331000000
expect_field 0x01 171 4 "configure IP" 0A000001
expect_field 0x01 175 4 "configure mask" FFFF0000
expect_field 0x01 179 4 "configure gateway" 0A0000FE
expect_field 0x01 217 4 "configure NTP server" 0A000045
expect_field 0x01 221 2 "configure interval" 7017
sleep 0.5

# Button3 "恢复出厂设置": GroupBox3 332,5 + GroupBox4 8,9 + 150,211; 123x55.
click_control 490 225 123 55
confirm_with_enter
wait_for 10 at_least 0x03 1 || fail "no factory-reset request was sent"
wait_for 5 replied 0x83 || fail "module 1 did not take the factory reset"
expect_field 0x03 141 6 "factory-reset target" 024D53000001

echo "search, configure and factory reset of module 1 passed"
