# Sourced by the scripts that run a Windows program under Wine next to the
# Linux modsim: the end-to-end tests and the Win32 storm.
source "$(dirname "${BASH_SOURCE[0]}")/private-network.sh"

# enter_wine_private_network PREFIX "$@" re-runs the calling script with its
# arguments through cmake/wine-private-network.sh: in a private
# loopback-only network namespace with a Wine server, writes to the Wine
# prefix PREFIX and an X socket directory of its own. It returns only once
# the script runs there (with WINEPREFIX set), and stops it if the
# namespace has any interface but lo.
enter_wine_private_network() {
  local prefix=$1
  shift
  if [[ -z ${VORLANTH_WINE_TEST_INSIDE:-} ]]; then
    export VORLANTH_WINE_TEST_INSIDE=1
    exec "$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-private-network.sh" "$prefix" \
      bash "$0" "$@"
  fi
  require_only_loopback
}

# start_wine_test_work makes the folder $work for the test's files and has
# the script's exit end the Wine server of $WINEPREFIX and every process the
# test lists in the array pids, then remove $work.
start_wine_test_work() {
  work=$(mktemp -d)
  pids=()
  trap stop_wine_test_work EXIT
}

# wine_cli NAME ARGUMENTS... runs $program under Wine (cmake/wine-run.sh in
# $prefix) in the folder $cli_folder ($work unless set), its standard
# output and error into $work/NAME.out and $work/NAME.err; its exit status
# is kept in $status.
wine_cli() {
  local name=$1
  shift
  status=0
  (cd "${cli_folder:-$work}" && "$wine_run" "$prefix" "$program" "$@") \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
}

stop_wine_test_work() {
  wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
