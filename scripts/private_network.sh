# Sourced by the scripts that start the program or modsim: both open UDP
# ports and broadcast, so they may only ever run inside a private network
# namespace that has nothing but loopback, with the limited broadcast address
# routed over it.
#
# enter_private_network "$@" re-runs the calling script that way (through
# `unshare -rn`) and returns only once it runs inside such a namespace; it
# stops the script if the namespace has any other interface.

enter_private_network() {
  if [[ -z ${VORLANTH_PRIVATE_NETWORK:-} ]]; then
    export VORLANTH_PRIVATE_NETWORK=1
    exec unshare -rn bash -c 'ip link set lo up &&
      ip route add broadcast 255.255.255.255 dev lo table local &&
      exec bash "$0" "$@"' "$0" "$@"
  fi
  local interfaces
  interfaces=$(awk -F: 'NR > 2 { gsub(/ /, "", $1); print $1 }' /proc/net/dev | tr '\n' ' ')
  if [[ $interfaces != "lo " ]]; then
    echo "refusing to run: this network namespace has interfaces besides lo: $interfaces" >&2
    exit 1
  fi
}

# Builds the Linux programs: the window, the command line and the module
# simulator.
build_program() {
  scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build ${JOBS:+--parallel "$JOBS"} --target vorlanth vorlanth-cli modsim
}

readonly PROGRAM=build/src/ui/qt/vorlanth
readonly CLI=build/src/cli/vorlanth-cli
readonly MODSIM=build/tools/modsim/modsim
