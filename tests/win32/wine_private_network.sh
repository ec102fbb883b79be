# Sourced by the end-to-end scripts that run a Windows program under Wine
# next to the Linux modsim.
#
# enter_wine_private_network "$@" re-runs the calling script, whose first
# argument is the Wine prefix, through cmake/wine-private-network.sh: in a
# private loopback-only network namespace with a Wine server, prefix writes
# and an X socket directory of its own. It returns only once the script runs
# there, and stops it if the namespace has any interface but lo.
enter_wine_private_network() {
  if [[ -z ${VORLANTH_WINE_TEST_INSIDE:-} ]]; then
    export VORLANTH_WINE_TEST_INSIDE=1
    exec "$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-private-network.sh" "$1" bash "$0" "$@"
  fi
  local interfaces
  interfaces=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | tr '\n' ' ')
  if [[ $interfaces != "lo " ]]; then
    echo "refusing to run: this network namespace has interfaces besides lo: $interfaces" >&2
    exit 1
  fi
}

# start_wine_test_work makes the folder $work for the test's files and has
# the script's exit end the Wine server of $WINEPREFIX and every process the
# test lists in the array pids, then remove $work.
start_wine_test_work() {
  work=$(mktemp -d)
  pids=()
  trap stop_wine_test_work EXIT
}

stop_wine_test_work() {
  wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
