#!/usr/bin/env bash
# Runs a Windows program under Wine inside a new user, network and mount
# namespace that has nothing but loopback, with 255.255.255.255 routed over
# loopback, so no datagram it sends can reach a real network.
#
#   wine-private-network.sh PREFIX PROGRAM [ARGUMENTS...]
#
# Wine's sockets are opened by the Wine server, not by the program, so the
# server must live in the namespace too. Wine finds its server through a
# socket under /tmp; a private /tmp makes sure a server already running
# outside is never used and a new one starts in here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

exec unshare --user --map-root-user --net --mount --propagation private \
  bash -euo pipefail -c '
    here=$1
    shift
    mount -t tmpfs tmpfs /tmp
    ip link set lo up
    ip route add broadcast 255.255.255.255 dev lo table local
    interfaces=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d " " | tr "\n" " ")
    if [[ $interfaces != "lo " ]]; then
      echo "refusing to run: this network namespace has interfaces besides lo: $interfaces" >&2
      exit 1
    fi
    exec "$here/wine-run.sh" "$@"
  ' bash "$here" "$@"
