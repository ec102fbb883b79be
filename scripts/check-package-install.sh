#!/usr/bin/env bash
# Installs the Debian package as a technician's PC gets it, on a brand-new
# minimal Debian 12 root (debootstrap --variant=minbase, nothing else), and
# tries the installed programs there:
#   - apt-get install --no-install-recommends ./vorlanth_<version>_amd64.deb
#     ./vorlanth-cli_<version>_amd64.deb (beside it) pulls in what they
#     need, a font with Chinese characters among it;
#   - vorlanth --version and vorlanth-cli --version print the package's version
#     and the commit it was built from;
#   - without a display, vorlanth says so in one line and exits with 1;
#   - vorlanth-modsim still refuses to start on a network with interfaces;
#   - in a private loopback-only network namespace, vorlanth-modsim plays
#     three modules, the window runs on the offscreen platform,
#     vorlanth-cli search lists the three, and under
#     Xvfb the window carries its icon and the class its desktop entry
#     names, and a click on "搜索设备" makes it search and the modules answer.
#
#   scripts/check-package-install.sh [PACKAGE.deb]    as root; default dist/
#
# Needs root (debootstrap, chroot) and a Debian mirror in the apt sources.
set -euo pipefail

readonly inside_root=/tmp/check-package-install.sh
log=/tmp/vorlanth-check.log

fail() {
  echo "FAILED: $*" >&2
  if [[ -s $log ]]; then
    echo "--- $log" >&2
    cut -c1-160 "$log" | tail -n 20 >&2
  fi
  exit 1
}

# Here and in the fresh root, where the helpers are copied to beside it.
source "$(dirname "$0")/lib/display.sh"
source "$(dirname "$0")/lib/private-network.sh"

# --- on the machine: a fresh root, the package copied in ----------------------
make_root_and_check() {
  cd "$(dirname "$0")/.."
  [[ $(id -u) == 0 ]] || fail "needs root (debootstrap, chroot)"
  command -v debootstrap >/dev/null || fail "debootstrap is missing: run scripts/setup.sh"
  local package
  package=$(realpath "${1:-$(ls dist/vorlanth_*_amd64.deb)}")
  local mirror
  mirror=$(grep -m1 -oE 'URIs: \S+' /etc/apt/sources.list.d/debian.sources 2>/dev/null | cut -d' ' -f2 || true)
  [[ -n $mirror ]] || mirror=$(grep -m1 -oE '^deb \S+' /etc/apt/sources.list | cut -d' ' -f2)

  root=$(mktemp -d "${TMPDIR:-/tmp}/vorlanth-fresh-root.XXXXXX")
  trap 'rm -rf --one-file-system "$root"' EXIT
  chmod 755 "$root"
  echo "== a minimal Debian 12 root in $root (from $mirror)"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    fail "debootstrap failed (log: $root.debootstrap.log)"
  rm -f "$root.debootstrap.log"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The window's package with the command line's, which it depends on.
  cp "$package" "$(dirname "$package")/$(basename "$package" | sed 's/^vorlanth_/vorlanth-cli_/')" \
    "$root/tmp/"
  cp "$0" "$root$inside_root"
  mkdir "$root/tmp/lib"
  cp scripts/lib/*.sh "$root/tmp/lib/"
  # The root's mounts live in a mount namespace of their own and go with it.
  unshare -m --propagation private bash -euo pipefail -c '
    root=$1 script=$2 package=$3
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 bash "$script" --in-root "/tmp/$package"
  ' bash "$root" "$inside_root" "$(basename "$package")"
}

# --- in the fresh root ---------------------------------------------------------
install_and_check() {
  local package=$1
  echo "== apt-get install --no-install-recommends ./$(basename "$package")"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$package" \
    "$(dirname "$package")/$(basename "$package" | sed 's/^vorlanth_/vorlanth-cli_/')" \
    >/tmp/apt.log 2>&1 || { tail -n 20 /tmp/apt.log; fail "the package did not install"; }
  grep -c '^Setting up' /tmp/apt.log | xargs printf '%s packages set up\n'

  echo "== vorlanth --version"
  local version expected
  version=$(vorlanth --version)
  expected="Vorlanth $(dpkg-query -W -f='${Version}' vorlanth)"
  echo "$version"
  [[ $version =~ ^"$expected (commit "[0-9a-f]{40}")"$ ]] ||
    fail "vorlanth --version printed \"$version\", not \"$expected (commit ...)\""

  echo "== vorlanth-cli --version"
  version=$(vorlanth-cli --version)
  echo "$version"
  [[ $version =~ ^"vorlanth-cli ${expected#Vorlanth } (commit "[0-9a-f]{40}")"$ ]] ||
    fail "vorlanth-cli --version printed \"$version\""

  echo "== vorlanth without a display"
  local status=0 said
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY vorlanth 2>&1) || status=$?
  echo "$said"
  [[ $status == 1 && $(wc -l <<<"$said") == 1 && $said == "vorlanth: no display"* ]] ||
    fail "without a display vorlanth exited with $status, saying: $said"

  echo "== vorlanth-modsim beside real interfaces"
  if [[ $(network_interfaces) != "lo " ]]; then
    status=0
    timeout 10 vorlanth-modsim --count 1 >/tmp/refusal.log 2>&1 || status=$?
    cat /tmp/refusal.log
    [[ $status == 2 ]] && grep -q 'refusing to run' /tmp/refusal.log ||
      fail "vorlanth-modsim did not refuse to start (exit status $status)"
  else
    echo "skipped: this network has only lo"
  fi

  echo "== test tools: iproute2, Xvfb, xdotool, xwininfo, xprop, fc-list"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    iproute2 xvfb xdotool x11-utils fontconfig >/tmp/apt-tools.log 2>&1 ||
    { tail -n 20 /tmp/apt-tools.log; fail "the test tools did not install"; }

  echo "== a font for the window's Chinese texts"
  local fonts
  fonts=$(fc-list :lang=zh-cn family | sort -u | tr '\n' ';')
  [[ -n $fonts ]] || fail "no font with Chinese characters came with the package"
  echo "$fonts"
  # As root a network namespace needs no user namespace (which a chroot may
  # not make).
  exec unshare -n bash "$inside_root" --in-private-network
}

# --- in a private loopback-only network namespace of the fresh root ----------
try_installed_programs() {
  ip link set lo up
  ip route add broadcast 255.255.255.255 dev lo table local
  local interfaces
  interfaces=$(network_interfaces)
  [[ $interfaces == "lo " ]] || fail "this network namespace has interfaces besides lo: $interfaces"

  # Global, not local: the trap runs at exit, after this function has returned.
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
  vorlanth-modsim --count 3 --log "$log" &
  pids+=($!)
  wait_for 10 grep -qs '^ready ' "$log" || fail "vorlanth-modsim did not start"
  echo "vorlanth-modsim: $(grep '^ready ' "$log")"

  echo "== the window on the offscreen platform"
  QT_QPA_PLATFORM=offscreen vorlanth >/tmp/offscreen.log 2>&1 &
  local window=$!
  sleep 3
  kill -0 "$window" 2>/dev/null || { cat /tmp/offscreen.log; fail "the window ended by itself"; }
  kill "$window"
  wait "$window" 2>/dev/null || true
  echo "ran for 3 s"

  echo "== vorlanth-cli search"
  local found
  found=$(vorlanth-cli search --format csv --expect 3) || fail "vorlanth-cli search failed"
  (($(grep -c '^02:4D:53:' <<<"$found") == 3)) || fail "vorlanth-cli did not list the three modules: $found"
  echo "vorlanth-cli listed the three modules"

  # What the command line's search left in the log is not the window's.
  local requests_before answers_before
  requests_before=$(grep -c '^request .* cmd=0x04 ' "$log" || true)
  answers_before=$(grep -c '^reply .* code=0x84 ' "$log" || true)

  echo "== the window under Xvfb: a click on 搜索设备"
  start_xvfb /tmp/xvfb.log || fail "Xvfb did not start"
  QT_QPA_PLATFORM=xcb vorlanth >/tmp/window.log 2>&1 &
  pids+=($!)
  local id x y
  id=$(timeout 30 xdotool search --sync --onlyvisible --name 'VorlanthNTP' | head -n 1) ||
    fail "the window did not appear"
  sleep 1

  # The shell finds the window's menu entry by its class, and shows the
  # window's own icon.
  local identity
  identity=$(window_identity_fault "$id" /usr/share/applications/*vorlanth.desktop) ||
    fail "$identity"
  echo "the window: the class its desktop entry names, an icon of $identity"

  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ { print $4 }')
  # Button1: GroupBox1 at 8,5, GroupBox2 at 3,8 in it, the button at 6,10
  # in that, 299 x 63.
  xdotool mousemove $((x + 17 + 150)) $((y + 23 + 31)) click 1
  window_requests() { echo $(($(grep -c '^request .* cmd=0x04 ' "$log") - requests_before)); }
  window_answers() { echo $(($(grep -c '^reply .* code=0x84 ' "$log") - answers_before)); }
  searches() { (($(window_requests) >= 12)); }
  answers() { (($(window_answers) >= 3)); }
  wait_for 15 searches ||
    fail "the window did not send its twelve search requests ($(window_requests) after the click)"
  wait_for 5 answers || fail "the three modules did not answer"
  echo "$(window_requests) search requests, $(window_answers) answers"
  echo "the installed package works"
}

case ${1:-} in
  --in-root) install_and_check "$2" ;;
  --in-private-network) try_installed_programs ;;
  *) make_root_and_check "$@" ;;
esac
