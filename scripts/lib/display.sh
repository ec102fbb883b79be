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

# window_identity_fault WINDOW DESKTOP_FILE prints what keeps a desktop's
# shell from showing the X window WINDOW under the menu entry DESKTOP_FILE,
# and fails, if anything does: its class must be the entry's
# StartupWMClass, and it must carry an icon (_NET_WM_ICON). It prints the
# sizes of that icon otherwise.
window_identity_fault() {
  local window=$1 entry=$2 class wanted icon
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
  wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
  if [[ -z $class || $class != "$wanted" ]]; then
    echo "the window's class is \"$class\", the desktop entry's \"$wanted\""
    return 1
  fi
  # Width, height and the pixels of each image in turn.
  read -r -a icon < <(xprop -id "$window" -notype 32c _NET_WM_ICON | tr -d ',' |
    sed -n 's/^_NET_WM_ICON = //p')
  if ((${#icon[@]} < 3)); then
    echo "the window has no icon"
    return 1
  fi
  local i=0 sizes=()
  while ((i + 1 < ${#icon[@]})); do
    sizes+=("${icon[i]}x${icon[i + 1]}")
    i=$((i + 2 + icon[i] * icon[i + 1]))
  done
  echo "${sizes[*]}"
}
