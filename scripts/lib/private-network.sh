# Sourced by the scripts that start the programs or modsim: both open UDP
# ports and broadcast, so they may only ever run inside a private network
# namespace that has nothing but loopback, with the limited broadcast address
# routed over it.

# network_interfaces prints the network namespace's interfaces, each
# followed by a space ("lo " where there is only loopback).
network_interfaces() {
  awk -F: 'NR > 2 { gsub(/ /, "", $1); print $1 }' /proc/net/dev | tr '\n' ' '
}

# require_only_loopback stops the script unless the namespace has no
# interface but lo.
require_only_loopback() {
  local interfaces
  interfaces=$(network_interfaces)
  if [[ $interfaces != "lo " ]]; then
    echo "refusing to run: this network namespace has interfaces besides lo: $interfaces" >&2
    exit 1
  fi
}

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
  require_only_loopback
}
