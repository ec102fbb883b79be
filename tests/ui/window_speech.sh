#!/usr/bin/env bash
# What Orca says of the window: Orca and the window on an Xvfb display and
# a D-Bus session of their own, with speech-dispatcher's generic module
# writing each text Orca speaks into a file instead of a sound card, and
# modsim answering; all inside a private loopback-only network namespace
# made here. window_speech.py presses the buttons over AT-SPI and waits for
# each outcome to be spoken.
#
#   window_speech.sh PROGRAM MODSIM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi_session.sh"

program=$1 modsim=$2
work=$(mktemp -d)
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  # speech-dispatcher was started by Orca's client, not here.
  local speechd=$work/run/speech-dispatcher/pid/speech-dispatcher.pid
  if [[ -s $speechd ]]; then kill "$(<"$speechd")" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  echo "--- spoken" >&2
  cat "$work/spoken.txt" >&2 2>/dev/null || true
  echo "--- orca" >&2
  grep -a -E "SPEECH OUTPUT|Traceback|Error" "$work/orca.debug" 2>/dev/null | tail -n 40 >&2 || true
  echo "--- program" >&2
  cat "$work/program.log" >&2
  exit 1
}

# Everything Orca and speech-dispatcher read or write lives in $work.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR" "$work/orca"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
AudioOutputMethod "libao"
Timeout 30
CONF
# One line per text spoken.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >>'$work/spoken.txt'"
GenericCmdDependency "printf"
GenericStripPunctChars ""
GenericDelimiters ""
GenericMaxChunkLength 1000
GenericLanguage "en" "en" "utf-8"
GenericLanguage "zh" "zh" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "zh" "MALE1" "zh"
CONF

start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
"$modsim" --count 1 --log "$work/modsim.log" &
pids+=($!)
wait_for 10 grep -qs '^ready ' "$work/modsim.log" || fail "modsim did not start"
LANG=C.UTF-8 orca --replace -d braille -d braille-monitor -u "$work/orca" --debug-file "$work/orca.debug" >"$work/orca.log" 2>&1 &
pids+=($!)
wait_for 30 test -s "$work/spoken.txt" || fail "Orca did not start speaking"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
pids+=($!)
timeout 90 /usr/bin/python3 "$here/window_speech.py" Vorlanth "$work/spoken.txt" ||
  fail "see above"
echo "Orca spoke the outcome of the search, the configure and the factory reset"
