#!/usr/bin/env bash
# vorlanth-cli.exe end to end under Wine, next to the Linux module
# simulator, all inside a private loopback-only network namespace made here:
# search to a CSV file, edit it, apply it with a report, apply it again, run
# the report's failed line again, and hold moves while a planned module is
# missing; the change journal they write, and journal verify on it; one
# watch round into a textfile.
#
#   cli_end_to_end.sh PREFIX VORLANTH_CLI_EXE MODSIM
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine.sh"
enter_wine_private_network "$1" "$@"

prefix=$WINEPREFIX program=$2 modsim=$3
wine_run=$here/../../cmake/wine-run.sh

source "$here/../../scripts/lib/wait.sh"
start_wine_test_work

fail() {
  echo "FAILED: $*" >&2
  for file in "$work"/*.err "$work"/*.csv "$work"/console.out; do
    [[ -f $file ]] && { echo "--- $file" >&2; cat "$file" >&2; }
  done
  exit 1
}


"$modsim" --count 3 --module 'name=一号楼大厅' --module stubborn \
  --log "$work/modsim.log" --state "$work/modsim.state" &
pids+=($!)
wait_for 10 grep -qs '^ready ' "$work/modsim.log" || fail "modsim did not start"

wine_cli search search --format csv -o site.csv
((status == 0)) || fail "search exited with $status"
[[ $(grep -c '^02:4D:53' "$work/site.csv") == 5 ]] || fail "search did not list five modules"
grep -q '一号楼大厅' "$work/site.csv" || fail "the Chinese name is not in the CSV"
head -c 3 "$work/site.csv" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "no byte-order mark"

# Standard output carries the same bytes as the file, but for the file's
# byte-order mark.
wine_cli stdout search --format csv
tail -c +4 "$work/site.csv" | cmp -s - "$work/stdout.out" ||
  fail "search's standard output differs from its -o file"

# On a console (Wine in a terminal) the names go through the console's
# wide-character interface and show right whatever its code page.
(cd "$work" && LANG=C.UTF-8 script -qec "$(printf '%q ' "$wine_run" "$prefix" "$program" search --format table)" /dev/null) \
  >"$work/console.out" 2>&1 || fail "search on a console failed"
grep -q '一号楼大厅' "$work/console.out" || fail "the Chinese name does not show on the console"
grep -qP '\xEF\xBF\xBD|\?\?' "$work/console.out" && fail "the console shows replaced characters"

# The plan: module 2 renamed and moved, module 5 (which keeps its settings)
# moved, the rest as found.
sed -e 's/^\(02:4D:53:00:00:02,[^,]*\),子钟2,10.0.0.2,/\1,"二号, 钟",10.0.2.2,/' \
  -e 's/^\(02:4D:53:00:00:05,[^,]*,[^,]*\),10.0.0.5,/\1,10.0.2.5,/' \
  "$work/site.csv" >"$work/plan.csv"

# The default journal lives on in the Wine prefix: its lines so far.
wine_cli earlier journal verify
earlier_lines=$(grep -o 'whole, [0-9]*' "$work/earlier.err" | grep -o '[0-9]*$' || echo 0)

wine_cli apply apply plan.csv --report report.csv --journal journal.jsonl
((status == 1)) || fail "apply exited with $status, not 1 (one module fails)"
grep -q 'changed 1, unchanged 3, failed 1' "$work/apply.err" || fail "wrong summary"
grep -q '^02:4D:53:00:00:02,changed,"二号, 钟",10.0.2.2,.*,子钟2,10.0.0.2,.*,"二号, 钟",10.0.2.2,' \
  "$work/report.csv" ||
  fail "module 2 not reported changed"
grep -q '^02:4D:53:00:00:05,reply differs,' "$work/report.csv" || fail "module 5 not reported"
[[ $(grep -c ',unchanged,' "$work/report.csv") == 3 ]] || fail "three modules not unchanged"
grep -q '^module 2 .* ip=10.0.2.2 .* name=二号, 钟$' "$work/modsim.state" ||
  fail "modsim's module 2 was not set up"

wine_cli again apply plan.csv
grep -q 'changed 0, unchanged 4, failed 1' "$work/again.err" || fail "second run changed something"

# The journal holds a line for each module sent something, chained; the
# run without --journal wrote to the default one, in the Wine user's
# LOCALAPPDATA.
grep -q '"module":"02:4D:53:00:00:02","outcome":"changed"' "$work/journal.jsonl" &&
  grep -q '"module":"02:4D:53:00:00:05","outcome":"reply differs"' "$work/journal.jsonl" ||
  fail "apply did not journal modules 2 and 5"
[[ $(wc -l <"$work/journal.jsonl") == 2 ]] || fail "the journal is not of two lines"
wine_cli verify journal verify journal.jsonl
((status == 0)) && grep -q 'journal.jsonl: whole, 2 line(s)' "$work/verify.err" ||
  fail "journal verify did not find the journal whole"
sed '1s/10.0.2.2/10.0.9.9/' "$work/journal.jsonl" >"$work/edited.jsonl"
wine_cli edited journal verify edited.jsonl
((status == 1)) && grep -q 'edited.jsonl: line 1 was changed' "$work/edited.err" ||
  fail "journal verify did not name the changed line"
wine_cli default journal verify
((status == 0)) &&
  grep -q "Vorlanth.journal.jsonl: whole, $((earlier_lines + 1)) line(s)" "$work/default.err" ||
  fail "the run without --journal did not write the default journal"

# Only the line that failed runs again, with what it planned.
wine_cli retry apply --retry report.csv --report retry.csv
((status == 1)) || fail "the retry exited with $status, not 1 (module 5 fails again)"
grep -q 'running 1 line(s) again, 4 line(s) changed or unchanged before' "$work/retry.err" ||
  fail "the retry did not take the one failed line"
grep -q 'changed 0, unchanged 0, failed 1' "$work/retry.err" || fail "wrong summary of the retry"
[[ $(grep -c '^02:4D:53' "$work/retry.csv") == 1 ]] || fail "the retry's report is not of one line"
grep -q '^02:4D:53:00:00:05,reply differs,[^,]*,10.0.2.5,' "$work/retry.csv" ||
  fail "module 5 not run again with its planned address"

# A planned module that does not answer may hold any address: no address
# moves unless that is asked for on purpose.
printf 'id,ip\n02:4D:53:00:00:09,\n02:4D:53:00:00:03,10.0.2.3\n' >"$work/missing.csv"
wine_cli missing apply missing.csv --dry-run
grep -q '02:4D:53:00:00:03: not started: module 02:4D:53:00:00:09 may hold any address' \
  "$work/missing.err" || fail "module 3 was to move while module 9 was missing"
wine_cli despite apply missing.csv --dry-run --move-despite-missing
grep -q '02:4D:53:00:00:03: would change' "$work/despite.err" &&
  grep -q -- '--move-despite-missing was given' "$work/despite.err" ||
  fail "--move-despite-missing did not let module 3 move, or was not said"

# The report on standard output is CSV as the search's there: no
# byte-order mark, CR LF, and the failed line's reason in its last column.
wine_cli dash apply --retry report.csv --dry-run --report -
head -c 3 "$work/dash.out" | cmp -s - <(printf '\xEF\xBB\xBF') &&
  fail "the report on standard output has a byte-order mark"
head -1 "$work/dash.out" | grep -q $'^id,outcome,.*,ip_temporary,reason\r$' ||
  fail "the report on standard output is not CSV with CR LF"
grep -q '^02:4D:53:00:00:05,would change,' "$work/dash.out" || fail "module 5 not in the dry run"

# One watch round into a textfile for windows_exporter: the Prometheus text
# format with LF line ends, no byte-order mark, written beside and renamed
# into place; module 5 kept its address against the plan.
wine_cli watch watch --once --plan plan.csv --journal journal.jsonl --textfile vorlanth.prom \
  --state 监视状态.json
((status == 0)) || fail "watch --once --textfile exited with $status"
grep -q '^vorlanth_search_success 1$' "$work/vorlanth.prom" || fail "the textfile has no search"
grep -q '^vorlanth_modules 5$' "$work/vorlanth.prom" || fail "the textfile does not count five modules"
grep -q '^vorlanth_module_info{id="02:4D:53:00:00:02",.*name="二号, 钟",ip="10.0.2.2",' \
  "$work/vorlanth.prom" || fail "module 2 is not in the textfile as it answers"
grep -q '^vorlanth_module_differs_from_plan{id="02:4D:53:00:00:05",.*field="ip"} 1$' \
  "$work/vorlanth.prom" || fail "module 5's address is not told as differing from the plan"
grep -q '^# TYPE vorlanth_changes_total counter$' "$work/vorlanth.prom" || fail "no TYPE lines"
grep -q $'\r' "$work/vorlanth.prom" && fail "the textfile has CR LF line ends"
head -c 3 "$work/vorlanth.prom" | cmp -s - <(printf '\xEF\xBB\xBF') && fail "the textfile has a BOM"
compgen -G "$work/vorlanth.prom.partial-*" >/dev/null && fail "a partial textfile was left behind"

# The next run goes on from the state the first kept, under its Chinese
# name: a journaled change between the two is told as vorlanth's.
grep -q '"vorlanth watch state"' "$work/监视状态.json" || fail "the watch kept no state"
wine_cli configure configure 02:4D:53:00:00:01 --ntp 10.0.0.7 --no-verify --journal journal.jsonl
((status == 0)) || fail "configure between the watch's runs exited with $status"
wine_cli watch2 watch --once --plan plan.csv --journal journal.jsonl --state 监视状态.json
grep -q 'module 02:4D:53:00:00:01 .*changed ntp: .* -> 10.0.0.7; changed by vorlanth (run ' \
  "$work/watch2.out" || fail "the second watch run did not go on from the first's state"

wine_cli rejected apply nonexistent.csv
((status == 2)) || fail "a missing plan exited with $status, not 2"
echo "vorlanth-cli.exe: search, apply, report, a second apply, the journal, a retry, held moves, a watch's textfile and its state as expected"
