#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window next to simulated
# modules (modsim), both inside a private loopback-only network namespace, so
# that nothing is broadcast on a real network. The window opens on the
# current X or Wayland display; closing it stops modsim too.
#
#   scripts/run.sh [modsim options]     default: --count 5
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh
source scripts/lib/private-network.sh

if [[ -z ${VORLANTH_PRIVATE_NETWORK:-} ]]; then
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "no display: use scripts/screenshot.sh to see the window under Xvfb" >&2
    exit 1
  fi
  build_program
fi
enter_private_network "$@"

modsim_args=("$@")
if ((${#modsim_args[@]} == 0)); then modsim_args=(--count 5); fi
"$MODSIM" "${modsim_args[@]}" --log /tmp/vorlanth-modsim.log &
modsim_pid=$!
echo "modsim plays its modules on port 50000 (log: /tmp/vorlanth-modsim.log)"
"$PROGRAM" &
program_pid=$!
trap 'kill "$program_pid" "$modsim_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
wait "$program_pid"
