#!/usr/bin/env bash
# vorlanth-cli.exe watch under Wine asks the modules' NTP servers from
# Winsock: chrony (on the Linux side of the same private namespace), a fake
# server's kiss-o'-death and an address where nothing listens, told as JSON
# lines and as a plugin's status.
#
#   cli_watch_ntp.sh PREFIX VORLANTH_CLI_EXE MODSIM FAKE_TIME_SERVER
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine.sh"
enter_wine_private_network "$1" "$@"

prefix=$WINEPREFIX program=$2 modsim=$3 fake_time_server=$4
wine_run=$here/../../cmake/wine-run.sh

source "$here/../../scripts/lib/wait.sh"
start_wine_test_work

fail() {
  echo "FAILED: $*" >&2
  for file in "$work"/*.out "$work"/*.err "$work"/*.log; do
    [[ -f $file ]] && { echo "--- $file" >&2; cat "$file" >&2; }
  done
  exit 1
}


# -x leaves the clock alone; -u root keeps it from dropping to a user the
# namespace does not map.
cat >"$work/chrony.conf" <<CONF
local stratum 4
allow all
port 123
bindaddress 127.0.0.5
cmdport 0
pidfile $work/chronyd.pid
driftfile $work/chrony.drift
CONF
/usr/sbin/chronyd -f "$work/chrony.conf" -d -x -u root 2>"$work/chronyd.log" &
pids+=($!)
python3 "$fake_time_server" 127.0.0.6=kod:RATE 2>"$work/fake.log" &
pids+=($!)
ntp_sockets() { [[ $(awk '$2 ~ /:007B$/' /proc/net/udp | wc -l) == 2 ]]; }
wait_for 10 ntp_sockets || fail "the time servers did not start"

"$modsim" --module ntp=127.0.0.5 --module ntp=127.0.0.6 --module ntp=127.0.0.9 \
  --log "$work/modsim.log" &
pids+=($!)
wait_for 10 grep -qs '^ready ' "$work/modsim.log" || fail "modsim did not start"

wine_cli json watch --once --format json
((status == 0)) || fail "watch exited with $status"
grep -q '"event":"ntp","server":"127.0.0.5","state":"answers","stratum":4,' "$work/json.out" ||
  fail "chrony's answer is not told"
grep -q '"server":"127.0.0.6","state":"kiss-o'"'"'-death","stratum":0,.*"code":"RATE"' \
  "$work/json.out" || fail "the kiss-o'-death is not told"
grep -q '"server":"127.0.0.9","state":"no answer"' "$work/json.out" ||
  fail "the server that is down is not told"

wine_cli nagios watch --once --format nagios --ntp-critical
((status == 2)) || fail "the plugin exited with $status, not 2"
grep -q '^VORLANTH CRITICAL - 3 modules, 0 planned missing; NTP server 127.0.0.6 turns this PC away (kiss-o'"'"'-death RATE), NTP server 127.0.0.9 does not answer this PC |' \
  "$work/nagios.out" || fail "the status line does not name the servers in trouble"
echo "vorlanth-cli.exe: watch asked chrony, a kiss-o'-death and a server that is down"
