# Sourced by the scripts that wait for a program to get somewhere.
#
# wait_for SECONDS COMMAND... runs COMMAND every 0.1 s until it succeeds, for
# up to SECONDS; it fails if COMMAND never did.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
