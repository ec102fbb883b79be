#!/usr/bin/env bash
# The watch service and timer as `cmake --install` puts them into a root of
# their own, beside the program they run: systemd-analyze verify finds
# nothing wrong with them there (and refuses a service whose program is
# not where it says, so that it is seen to look), their sandbox's exposure
# stays at the level they were written to, and nothing enables them; the
# example plan beside them is one the installed program takes. It runs in
# a private loopback-only network namespace, where that program searches.
#
#   watch_units_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/private-network.sh"
enter_private_network "$@"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The journal where the service reads it (XDG_STATE_HOME=%S), never this
# user's own.
export XDG_STATE_HOME=$work/var-lib
status=0
failed() {
  echo "FAILED: $*" >&2
  status=1
}

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr --component cli >/dev/null
units=$root/usr/lib/systemd/system

# The units as installed, their program's path that of the one installed
# beside them, so that verify looks at the program the package ships; the
# man page is the packaged one, which man on this machine need not find.
mkdir -p "$work/units"
for unit in vorlanth-watch.service vorlanth-watch.timer; do
  sed "s|/usr/bin/vorlanth-cli|$root/usr/bin/vorlanth-cli|" "$units/$unit" >"$work/units/$unit"
done
verify() { systemd-analyze verify --man=no "$@" 2>&1; }

for unit in vorlanth-watch.service vorlanth-watch.timer; do
  if ! out=$(verify "$work/units/$unit"); then
    failed "systemd-analyze verify refuses $unit: $out"
  elif [[ -n $out ]]; then
    failed "systemd-analyze verify warns of $unit: $out"
  fi
done

# Without the program: verify must say the service cannot run.
mv "$root/usr/bin/vorlanth-cli" "$work/moved"
if verify "$work/units/vorlanth-watch.service" >/dev/null; then
  failed "systemd-analyze verify takes a service whose program is missing"
fi
mv "$work/moved" "$root/usr/bin/vorlanth-cli"

# The sandbox: a round needs IPv4 broadcasts, the adapters' list and the
# system log, and nothing else. As written the service scores 1.8 (of 10);
# dropping a restriction takes it above 2.0.
if ! out=$(systemd-analyze security --offline=true --threshold=20 \
  "$units/vorlanth-watch.service" 2>&1); then
  failed "the service's exposure is above 2.0: $(tail -n 1 <<<"$out")"
fi

# Disabled until the technician enables it: no link anywhere in the tree.
links=$(find "$root" -type l)
[[ -z $links ]] || failed "the install enables something: $links"
grep -q '^WantedBy=timers.target$' "$units/vorlanth-watch.timer" ||
  failed "the timer cannot be enabled"

# The example plan as the technician copies it to /etc/vorlanth/site.csv:
# taken, its two modules missing on a LAN without any (CRITICAL), where a
# plan the program refused would be UNKNOWN.
example=$root/etc/vorlanth/site.csv.example
[[ -f $example ]] || failed "no example plan in etc/vorlanth"
plugin_status=0
out=$("$root/usr/bin/vorlanth-cli" watch --once --format nagios --plan "$example" 2>&1) ||
  plugin_status=$?
[[ $plugin_status == 2 && $out == *"2 planned missing"* ]] ||
  failed "the example plan as the watch takes it: status $plugin_status, $out"

# The service's own command line, its folders moved into this test's: the
# installed program takes it, and its round leaves the state the next
# round goes on from.
command=$(sed -n 's/^ExecStart=//p' "$units/vorlanth-watch.service")
command=${command//'${PLAN}'/$example}
command=${command//\/var\/lib\//$work/var-lib/}
command=${command/\/usr\/bin\//$root/usr/bin/}
mkdir -p "$work/var-lib/vorlanth" "$work/var-lib/prometheus/node-exporter"
read -ra words <<<"$command"
out=$("${words[@]}" 2>&1) || failed "the service's round fails: $command: $out"
grep -q '"vorlanth watch state"' "$work/var-lib/vorlanth/watch-state.json" 2>/dev/null ||
  failed "the service's round keeps no state: $command"
out=$("${words[@]}" 2>&1) || failed "the service's second round fails: $out"
[[ $out != *baseline* ]] || failed "the service's second round does not go on from the first: $out"

exit "$status"
