#!/usr/bin/env bash
# The Icinga 2 CheckCommand the package ships, as Icinga itself reads it:
# `icinga2 daemon -C` validates a configuration of its own (the ITL, the
# definition, a Host and a Service that runs the command with its
# arguments), as this user and with every path in a folder of its own, and
# accepts it; the same configuration with a broken definition is refused,
# so that a refusal is seen to be possible.
#
#   icinga_check_command_test.sh packaging/icinga2/vorlanth.conf
set -euo pipefail
definition=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
failed() {
  echo "FAILED: $*" >&2
  status=1
}

# validate DEFINITION: icinga2's verdict on it, its output on failure.
validate() {
  local run=$work/run.$RANDOM
  mkdir -p "$run"/{lib,log,cache,spool,run}
  cat >"$run/icinga2.conf" <<CONF
include <itl>
include "$1"
object Host "clock-lan" {
  check_command = "dummy"
}
object Service "clocks" {
  host_name = "clock-lan"
  check_command = "vorlanth"
  vars.vorlanth_plan = "/etc/vorlanth/site.csv"
  vars.vorlanth_warning = "0"
  vars.vorlanth_critical = "2"
  vars.vorlanth_subnet = "192.168.1.0/24"
  vars.vorlanth_ntp_critical = true
}
CONF
  icinga2 daemon -C -x warning -c "$run/icinga2.conf" \
    -DRunAsUser="$(id -un)" -DRunAsGroup="$(id -gn)" \
    -DDataDir="$run/lib" -DLogDir="$run/log" -DCacheDir="$run/cache" \
    -DSpoolDir="$run/spool" -DInitRunDir="$run/run" >"$run/out" 2>&1 || {
    cat "$run/out"
    return 1
  }
}

out=$(validate "$definition") || failed "icinga2 refuses the shipped definition: $out"

# Each a definition Icinga must refuse.
broken=(
  "s/^object CheckCommand \"vorlanth\"/object CheckCommand \"vorlanth-old\"/"  # the Service's command gone
  "s/^\tcommand = \[/\tcommand = [[/"                                           # a syntax error
  "s/^\ttimeout = 30s/\ttimeout = \"half a minute\"/"                           # a value of the wrong type
)
for edit in "${broken[@]}"; do
  sed "$edit" "$definition" >"$work/broken.conf"
  cmp -s "$definition" "$work/broken.conf" && failed "the edit $edit changes nothing"
  validate "$work/broken.conf" >/dev/null && failed "icinga2 takes a definition edited by $edit"
done

exit "$status"
