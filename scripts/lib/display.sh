# Sourced by the scripts that show a window on a display of their own.
#
# start_xvfb LOG [SCREEN] starts Xvfb (SCREEN default 1280x800x24, output to
# LOG) on a display number nobody holds: Xvfb picks it (-displayfd) and
# tells it once it listens, so two runs at once never race for one. It
# exports DISPLAY, adds Xvfb to the caller's array pids (to be ended at
# exit) and fails if Xvfb has not started within 10 s.
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

start_xvfb() {
  local log=$1 screen=${2:-1280x800x24} number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >"$log" 2>&1 &
  pids+=($!)
  if ! wait_for 10 test -s "$number"; then
    rm -f "$number"
    return 1
  fi
  DISPLAY=:$(<"$number")
  export DISPLAY
  rm -f "$number"
}
