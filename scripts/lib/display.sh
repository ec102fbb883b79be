# Sourced by the scripts that show a window on a display of their own.
#
# start_xvfb LOG [SCREEN] starts Xvfb (SCREEN default 1280x800x24, output to
# LOG) on a display number nobody holds, exports DISPLAY, adds Xvfb to the
# caller's array pids (to be ended at exit) and fails if no Xvfb has started
# within 10 s. The number is drawn at random from 100-999 and another is
# tried while it is held. Xvfb's own choice, the lowest free number, hands
# a display just given up to the next test at once, while the server that
# held it may still be removing its socket file in /tmp/.X11-unix, which
# all the tests' namespaces share: under load a window then could not
# connect to its display. Xvfb tells the number once it listens
# (-displayfd).
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

start_xvfb() {
  local log=$1 screen=${2:-1280x800x24} number display pid attempt
  local deadline=$((SECONDS + 10))
  for ((attempt = 0; attempt < 20 && SECONDS < deadline; ++attempt)); do
    display=$((100 + RANDOM % 900))
    number=$(mktemp)
    Xvfb ":$display" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >"$log" 2>&1 &
    pid=$!
    # Until it listens, or it gave up on a display that is held.
    while [[ ! -s $number ]] && kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
      sleep 0.1
    done
    if [[ -s $number ]]; then
      pids+=("$pid")
      DISPLAY=:$(<"$number")
      export DISPLAY
      rm -f "$number"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    rm -f "$number"
  done
  return 1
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
