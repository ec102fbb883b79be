#!/bin/sh
# modsim's own CPU time (user + system, from /proc/PID/stat) at growing
# sites: for one `vorlanth-cli search` and for one `vorlanth-cli apply` of a
# plan that changes every module, each on a fresh modsim with its event log
# and state dump, as the command line's bench and the end-to-end tests run
# it. Prints each size's CPU per module and the straight-line fit
# (least squares, CPU = fixed + per module x N) of each.
#
#   bench/cli/modsim_scaling.sh [--build DIR] [--modsim PATH] [--sizes "1000 10000"] [--runs N]
#
# --build is where vorlanth-cli (and by default modsim) come from (default
# build/); --modsim measures another build of modsim against the same
# program. Pin it with taskset to measure: taskset -c 13-14 bench/cli/...
# It enters a private loopback-only network namespace itself.
set -eu

build=build
modsim=
sizes="1000 10000 20000 40000"
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --modsim) modsim=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --inside) inside=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$modsim" ] || modsim=$build/tools/modsim/modsim
cli=$build/src/cli/vorlanth-cli

if [ -z "${inside:-}" ]; then
  exec unshare -rn sh -c 'ip link set lo up &&
    ip route add broadcast 255.255.255.255 dev lo table local && exec "$0" "$@"' \
    "$0" --build "$build" --modsim "$modsim" --sizes "$sizes" --runs "$runs" --inside
fi

# CPU milliseconds process $1 has used so far (fields 14 and 15 of its stat,
# counted after the command name, which may hold blanks).
cpu_ms() {
  ticks=$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
  echo $((ticks * 1000 / $(getconf CLK_TCK)))
}

# The same, once modsim has answered everything it was sent: a large site's
# search leaves broadcasts queued after the program has ended, whose answers
# belong to that search.
settled_cpu_ms() {
  before=-1
  now=$(cpu_ms "$1")
  while [ "$now" != "$before" ]; do
    sleep 0.3
    before=$now
    now=$(cpu_ms "$1")
  done
  echo "$now"
}

# The plan of the command line's bench: every module gets a new name, IP
# address and interval.
plan() {
  awk -v n="$1" 'BEGIN {
    printf "id,mac,name,ip,mask,gateway,ntp,interval\r\n"
    for (i = 1; i <= n; i++)
      printf "02:4D:53:00:%02X:%02X,,站台钟%d,10.1.%d.%d,,,,3000\r\n", int(i / 256), i % 256, i, int(i / 256), i % 256
  }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results
: >"$results"
for n in $sizes; do
  plan "$n" >"$work/plan.csv"
  run=1
  while [ "$run" -le "$runs" ]; do
    rm -f "$work/events.log" "$work/state.txt"
    "$modsim" --count "$n" --log "$work/events.log" --state "$work/state.txt" 2>"$work/modsim.err" &
    pid=$!
    until grep -q '^ready ' "$work/events.log" 2>/dev/null; do
      kill -0 "$pid" 2>/dev/null || { cat "$work/modsim.err" >&2; exit 1; }
      sleep 0.05
    done
    start=$(settled_cpu_ms "$pid")
    "$cli" search --format csv >"$work/search.csv" 2>/dev/null
    searched=$(settled_cpu_ms "$pid")
    "$cli" apply "$work/plan.csv" --report "$work/report.csv" >/dev/null 2>&1 || true
    applied=$(settled_cpu_ms "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    found=$(($(wc -l <"$work/search.csv") - 1))
    changed=$(grep -c ',changed,' "$work/report.csv" || true)
    echo "$n $run $((searched - start)) $((applied - searched)) $found $changed" >>"$results"
    printf '%6d modules, run %d: search %6d ms (%d found), apply %6d ms (%d changed)\n' \
      "$n" "$run" $((searched - start)) "$found" $((applied - searched)) "$changed"
    run=$((run + 1))
  done
done

# min / median / max of each size, CPU per module, and the fit over the medians.
awk -v runs="$runs" '
  function sort(a, k,   i, j, t) { for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t } }
  { n = $1; if (!(n in seen)) { seen[n] = 1; order[++sizes] = n }
    k = ++count[n]; s[n, k] = $3; a[n, k] = $4 }
  END {
    for (part = 1; part <= 2; part++) {
      name = part == 1 ? "search" : "apply"
      printf "%s: modsim CPU ms (min / median / max), per module (median)\n", name
      sx = sy = sxx = sxy = 0
      for (i = 1; i <= sizes; i++) {
        n = order[i]
        for (k = 1; k <= count[n]; k++) v[k] = part == 1 ? s[n, k] : a[n, k]
        sort(v, count[n])
        median = v[int((count[n] + 1) / 2)]
        printf "  %6d modules: %d / %d / %d ms, %.1f us a module\n", n, v[1], median, v[count[n]], median * 1000 / n
        sx += n; sy += median; sxx += n * n; sxy += n * median
      }
      if (sizes > 1) {
        slope = (sizes * sxy - sx * sy) / (sizes * sxx - sx * sx)
        printf "  fit: %.1f ms + %.2f us x modules\n", (sy - slope * sx) / sizes, slope * 1000
      }
    }
  }' "$results"
