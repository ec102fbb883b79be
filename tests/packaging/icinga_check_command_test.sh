#!/usr/bin/env bash
# The Icinga 2 CheckCommand the package ships, as Icinga itself reads it:
# `icinga2 daemon -C` validates a configuration of its own (the ITL, the
# definition, a Host and a Service that runs the command with its
# arguments), as this user and with every path in a folder of its own, and
# accepts it; the same configuration with a broken definition is refused,
# so that a refusal is seen to be possible. Then Icinga runs the check, the
# program a stand-in that writes down its arguments, for a table of the
# Service's variables: the command line is the one each variable asks for.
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

# configure DEFINITION SERVICE-VARIABLES: a folder of Icinga's own, its
# configuration the ITL, DEFINITION, a checker, a Host and a Service of the
# command with those variables; prints the folder.
configure() {
  local run=$work/run.$RANDOM
  mkdir -p "$run"/{lib,log,cache,spool,run}
  cat >"$run/icinga2.conf" <<CONF
include <itl>
include "$1"
object CheckerComponent "checker" { }
object Host "clock-lan" {
  check_command = "dummy"
  enable_active_checks = false
}
object Service "clocks" {
  host_name = "clock-lan"
  check_command = "vorlanth"
  check_interval = 1s
  $2
}
CONF
  echo "$run"
}

# icinga RUN [-C]: icinga2 on the configuration of folder RUN, as this user
# and with every path in that folder.
icinga() {
  local run=$1
  shift
  icinga2 daemon "$@" -x warning -c "$run/icinga2.conf" \
    -DRunAsUser="$(id -un)" -DRunAsGroup="$(id -gn)" \
    -DDataDir="$run/lib" -DLogDir="$run/log" -DCacheDir="$run/cache" \
    -DSpoolDir="$run/spool" -DInitRunDir="$run/run"
}

every_variable='vars.vorlanth_plan = "/etc/vorlanth/site.csv"
  vars.vorlanth_warning = "0"
  vars.vorlanth_critical = "2"
  vars.vorlanth_subnet = "192.168.1.0/24"
  vars.vorlanth_name = "Hall*"
  vars.vorlanth_missing_after = 3
  vars.vorlanth_ntp_critical = true
  vars.vorlanth_state = "/var/tmp/clocks.json"'

# validate DEFINITION: icinga2's verdict on it, its output on failure.
validate() {
  local run
  run=$(configure "$1" "$every_variable")
  icinga "$run" -C >"$run/out" 2>&1 || {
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

# The check as Icinga runs it: the definition with a stand-in for the
# program, which writes the arguments it was given, one a line, into the
# folder of its own run.
grep -q '"/usr/bin/vorlanth-cli"' "$definition" || failed "the definition does not run /usr/bin/vorlanth-cli"

# command_line VARIABLES: the stand-in's arguments from Icinga's first
# check with those Service variables, on one line.
command_line() {
  local stand_in run pid
  stand_in=$(mktemp -d "$work/stand-in.XXXXXX")
  cat >"$stand_in/program" <<STAND_IN
#!/bin/sh
printf '%s\n' "\$@" >"$stand_in/arguments.partial" && mv "$stand_in/arguments.partial" "$stand_in/arguments"
echo "VORLANTH OK - 0 modules, 0 planned missing"
STAND_IN
  chmod +x "$stand_in/program"
  sed "s|\"/usr/bin/vorlanth-cli\"|\"$stand_in/program\"|" "$definition" >"$stand_in/vorlanth.conf"
  run=$(configure "$stand_in/vorlanth.conf" "$1")
  # A session of its own: Icinga's processes and the checks they started
  # all end with it.
  setsid bash -c "$(declare -f icinga); icinga \"\$1\"" bash "$run" >"$run/out" 2>&1 &
  pid=$!
  for ((tries = 0; tries < 200; tries++)); do
    [[ -f $stand_in/arguments ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  # Nothing of it is kept: killed outright, it is gone at once (a TERM
  # has it shut down for seconds).
  kill -KILL -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -f $stand_in/arguments ]] || { echo "no check ran: $(tail -n 3 "$run/out")"; return; }
  paste -sd ' ' "$stand_in/arguments"
}

plugin='watch --once --format nagios'
state=/var/lib/icinga2/vorlanth-watch-clock-lan-clocks.json
cases=(
  # Service variables | the command line
  "$every_variable|$plugin --missing-after 3 --name Hall* --ntp-critical --plan /etc/vorlanth/site.csv --state /var/tmp/clocks.json --subnet 192.168.1.0/24 -c 2 -w 0"
  "|$plugin --plan /etc/vorlanth/site.csv --state $state"
  'vars.vorlanth_plan = ""|'"$plugin --state $state"
  'vars.vorlanth_state = ""|'"$plugin --plan /etc/vorlanth/site.csv"
  'vars.vorlanth_plan = "/srv/site.xlsx"
  vars.vorlanth_critical = "@1:3"|'"$plugin --plan /srv/site.xlsx --state $state -c @1:3"
)
for case in "${cases[@]}"; do
  variables=${case%%|*} expected=${case#*|}
  got=$(command_line "$variables")
  [[ $got == "$expected" ]] ||
    failed "with $(tr '\n' ' ' <<<"$variables"): Icinga ran '$got', not '$expected'"
done

exit "$status"
