#!/usr/bin/env bash
# What `vorlanth-cli watch` costs the PC that watches: a site of N modules
# (modsim --count N, 255 unless given) watched against its plan for R
# rounds (20), the rounds one right after the other
# (VORLANTH_TEST_WATCH_GAP_MS=0); the program's CPU time (user + system)
# and its maximum resident size (wait4's), each run's CPU less
# that of a one-round run, per round; min / median / max over the runs.
#
#   bench/cli/watch_cost.sh [--build DIR] [--modules N] [--rounds R] [--runs K]
#   bench/cli/watch_cost.sh --exe build-win32/vorlanth-cli.exe [...]
#
# --exe measures the Windows program under Wine instead; there the Wine
# server does the sockets' work for it, and its CPU time (from /proc) is
# counted with the program's. It enters a private loopback-only network
# namespace itself (Wine's: cmake/wine-private-network.sh). Pin it with
# taskset to measure: taskset -c 2-14 bench/cli/watch_cost.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
modules=255
rounds=20
runs=3
exe=
inside=
while (($# > 0)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --modules) modules=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --exe) exe=$(realpath "$2"); shift 2 ;;
    --inside) inside=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build=$(realpath "$build")
arguments=(--build "$build" --modules "$modules" --rounds "$rounds" --runs "$runs" --inside)

if [[ -z $inside ]]; then
  if [[ -n $exe ]]; then
    # A prefix of its own, made in the namespace's memory on each start.
    prefix=$(dirname "$exe")/wine-prefix-watch-cost
    mkdir -p "$prefix"
    exec "$here/../../cmake/wine-private-network.sh" "$prefix" "$0" --exe "$exe" "${arguments[@]}"
  fi
  exec unshare -rn bash -c 'ip link set lo up &&
    ip route add broadcast 255.255.255.255 dev lo table local && exec "$0" "$@"' \
    "$0" "${arguments[@]}"
fi

work=$(mktemp -d)
trap 'kill "${modsim_pid:-}" 2>/dev/null || true; [[ -z $exe ]] || wineserver -k 2>/dev/null || true
  rm -rf "$work"' EXIT
# A journal of the run's own (empty): every round reads it, and the
# developer's own may hold anything.
export XDG_STATE_HOME=$work/state

# The plan names every module: the allow-list a watching PC keeps.
awk -v n="$modules" 'BEGIN {
  print "id,mac,name,ip,mask,gateway,ntp,interval"
  for (i = 1; i <= n; i++) printf "02:4D:53:00:%02X:%02X,,,,,,,\n", int(i / 256), i % 256
}' >"$work/plan.csv"

"$build/tools/modsim/modsim" --count "$modules" --log "$work/events.log" 2>"$work/modsim.err" &
modsim_pid=$!
until grep -q '^ready ' "$work/events.log" 2>/dev/null; do
  kill -0 "$modsim_pid" 2>/dev/null || { cat "$work/modsim.err" >&2; exit 1; }
  sleep 0.05
done

if [[ -n $exe ]]; then
  # The prefix, the server and its helpers up first, then the program
  # under wine itself, as wine-run.sh would run it. One server for every
  # run, so that its CPU time is read from one process.
  VORLANTH_WINE_LINGER=3600 "$here/../../cmake/wine-run.sh" "$WINEPREFIX"
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  program=(wine "$exe")
  plan=$(winepath -w "$work/plan.csv")
else
  program=("$build/src/cli/vorlanth-cli")
  plan=$work/plan.csv
fi

# CPU milliseconds the Wine server of this namespace has used so far (the
# one whose folder is under this TMPDIR: other Wine servers may run on the
# machine); 0 without Wine.
server_ms() {
  local pid= candidate
  [[ -n $exe ]] || { echo 0; return; }
  for candidate in $(pgrep -x 'wineserver(32|64)?'); do
    [[ $(readlink "/proc/$candidate/cwd" 2>/dev/null) == "$TMPDIR"/* ]] && pid=$candidate
  done
  [[ -n $pid ]] || { echo "no Wine server of this namespace" >&2; exit 1; }
  echo $(($(sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }') * 1000 / $(getconf CLK_TCK)))
}

# cpu_and_rss OUT COMMAND...: CPU (user + system, in ms, from wait4:
# /usr/bin/time counts in hundredths of a second) and maximum resident
# size (kB, /usr/bin/time's: a child spawned from Python would count
# Python's pages it shared before its exec) of COMMAND, its output into OUT.
cpu_and_rss() {
  python3 -c '
import os, sys
pid = os.posix_spawnp(sys.argv[2], sys.argv[2:], os.environ,
                      file_actions=[(os.POSIX_SPAWN_OPEN, 1, sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)])
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("exit status %d" % os.waitstatus_to_exitcode(status))
print("%.1f" % ((usage.ru_utime + usage.ru_stime) * 1000))
' "$1" /usr/bin/time -o "$work/rss" -f %M "${@:2}"
  cat "$work/rss"
}

# watch ROUNDS: "CPU-ms max-kB server-ms" of one watch of that many
# rounds, the Wine server's share of the CPU last.
watch_rounds() {
  local before after
  before=$(server_ms)
  VORLANTH_TEST_WATCH_GAP_MS=0 VORLANTH_TEST_WATCH_ROUNDS=$1 \
    cpu_and_rss "$work/out" "${program[@]}" watch --plan "$plan" --format json \
    >"$work/usage" 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  after=$(server_ms)
  awk -v server=$((after - before)) 'NR == 1 { cpu = $1 + server } NR == 2 { printf "%.1f %d %d\n", cpu, $1, server }' "$work/usage"
}

: >"$work/results"
for ((run = 1; run <= runs; run++)); do
  watch_rounds 1 >"$work/one"
  watch_rounds "$rounds" >"$work/all"
  read -r one_cpu one_rss one_server <"$work/one"
  read -r all_cpu all_rss all_server <"$work/all"
  echo "$one_cpu $all_cpu $all_rss $one_server $all_server" >>"$work/results"
  # A whole site answers every round and tells nothing of its modules: an
  # event is a module the round missed, and a figure of a smaller site.
  # The line each round has of every NTP server (none answers here) is not
  # counted.
  printf 'run %d: 1 round %.1f ms CPU, %d kB; %d rounds %.1f ms CPU, %d kB max resident, %d events\n' \
    "$run" "$one_cpu" "$one_rss" "$rounds" "$all_cpu" "$all_rss" "$(grep -vc '"event":"ntp"' "$work/out" || true)"
done

awk -v rounds="$rounds" -v modules="$modules" -v cores="$(nproc)" -v wine="${exe:+ under Wine}" '
  function sort(a, k,   i, j, t) { for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t } }
  { k++; per[k] = ($2 - $1) / (rounds - 1); whole[k] = $2 / rounds; rss[k] = $3
    server[k] = ($5 - $4) / (rounds - 1) }
  END {
    sort(per, k); sort(whole, k); sort(rss, k); sort(server, k)
    m = int((k + 1) / 2)
    printf "%d modules, %d rounds%s, %d cores, %d runs (min / median / max):\n", modules, rounds, wine, cores, k
    printf "  CPU a round, start-up aside: %.1f / %.1f / %.1f ms\n", per[1], per[m], per[k]
    printf "  CPU a round, start-up shared: %.1f / %.1f / %.1f ms\n", whole[1], whole[m], whole[k]
    if (wine != "") printf "  of which the Wine server: %.1f / %.1f / %.1f ms\n", server[1], server[m], server[k]
    printf "  maximum resident size: %d / %d / %d kB\n", rss[1], rss[m], rss[k]
  }' "$work/results"
