# Sourced by the scripts that look at the window over AT-SPI. It re-runs
# the calling script inside a private loopback-only network namespace and
# a D-Bus session of its own (returning only once it runs there) and gives
# it start_xvfb and wait_for. The checks' Python leaves no compiled files
# in the source tree.
export PYTHONDONTWRITEBYTECODE=1
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/private-network.sh"
enter_private_network "$@"
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} || -z ${VORLANTH_OWN_SESSION:-} ]]; then
  VORLANTH_OWN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/display.sh"
