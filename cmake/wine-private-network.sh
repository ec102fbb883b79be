#!/usr/bin/env bash
# Runs a Windows program under Wine, or a script that runs Wine itself,
# inside a new user, network and mount namespace that has nothing but
# loopback, with 255.255.255.255 routed over loopback, so no datagram sent
# from in here can reach a real network.
#
#   wine-private-network.sh PREFIX PROGRAM.exe [ARGUMENTS...]
#   wine-private-network.sh PREFIX COMMAND [ARGUMENTS...]   (WINEPREFIX set)
#
# Wine's sockets are made by the Wine server, not by the program, so the
# server must be one started in here. A client finds its server through a
# file in the prefix naming a directory under TMPDIR (and, in Wine's own
# builds, under /tmp/.wine-UID). So in here the prefix is an overlay whose
# writes stay in memory, without that file, and TMPDIR and /tmp/.wine-UID
# are empty directories of this namespace's own: no server outside can be
# reached, and nothing in here changes the prefix the other suites use.
# /tmp/.X11-unix is private too, for an X server of the namespace's own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(realpath "$1")
shift
# The mount point of the namespace's own memory, made once and left empty.
mkdir -p "$prefix-private"

exec unshare --user --map-root-user --net --mount --propagation private \
  bash -euo pipefail -c '
    here=$1 prefix=$2
    shift 2
    private=$prefix-private
    mount -t tmpfs -o mode=0700 tmpfs "$private"
    mkdir "$private/tmp" "$private/upper" "$private/work"
    mount -t overlay overlay \
      -o "lowerdir=$prefix,upperdir=$private/upper,workdir=$private/work" "$prefix"
    rm -f "$prefix/wineserver"
    export TMPDIR=$private/tmp
    mkdir -p -m 0700 "/tmp/.wine-$(id -u)"
    mount -t tmpfs -o mode=0700 tmpfs "/tmp/.wine-$(id -u)"
    mkdir -p -m 1777 /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix

    ip link set lo up
    ip route add broadcast 255.255.255.255 dev lo table local
    source "$here/../scripts/lib/private-network.sh"
    require_only_loopback
    export WINEPREFIX=$prefix
    # The namespace ends with its Wine server: let that go soon after.
    export VORLANTH_WINE_LINGER=3
    if [[ $1 == *.exe ]]; then exec "$here/wine-run.sh" "$prefix" "$@"; fi
    exec "$@"
  ' bash "$here" "$prefix" "$@"
