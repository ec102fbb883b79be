#!/usr/bin/env bash
# vorlanth-cli.exe's workbooks (.xlsx) end to end under Wine, as the Linux
# suite has them (tests/cli: CliEndToEndTest and MisbehavingSiteTest's
# workbook cases), next to the Linux module simulator inside a private
# loopback-only network namespace made here. Every file is in a folder and
# of a name in Chinese, which Windows opens only by its UTF-16 path.
#
#   cli_workbook_end_to_end.sh PREFIX VORLANTH_CLI_EXE MODSIM CASE
#
# CASE names the Linux case it is:
# SearchWritesAWorkbookToAFileNamedXlsxUnlessAFormatIsGiven,
# AWorkbookWrittenBySearchAppliesUnchangedAndItsEditsApply or
# CheckWritesItsFindingsToAWorkbookNamedXlsx or
# WorkbooksCalcSavedApplyAsTheyShowAndTheReportIsOne (which needs
# LibreOffice Calc, soffice, on the Linux side; exit 77 without it).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine.sh"
enter_wine_private_network "$1" "$@"

prefix=$WINEPREFIX program=$2 modsim=$3 case=$4
wine_run=$here/../../cmake/wine-run.sh

source "$here/../../scripts/lib/wait.sh"
start_wine_test_work
folder=$work/站点表格
mkdir "$folder"

fail() {
  echo "FAILED: $*" >&2
  for file in "$work"/*.err "$work"/modsim.state; do
    [[ -f $file ]] && { echo "--- $file" >&2; cat "$file" >&2; }
  done
  exit 1
}

# The program runs in the Chinese folder.
cli_folder=$folder

# cli_in_chinese_temp NAME ARGUMENTS... runs the program as wine_cli does, with
# TMP and TEMP a folder named in Chinese, as under a Chinese user name
# (Wine takes them from its registry, not from here: cmd sets them). It
# must leave the folder empty.
cli_in_chinese_temp() {
  local name=$1 temp=临时目录-$$
  shift
  mkdir "$prefix/drive_c/$temp"
  status=0
  (cd "$folder" && "$wine_run" "$prefix" cmd /c \
    "set TMP=C:\\$temp&& set TEMP=C:\\$temp&& $(winepath -w "$program") $*") \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  rmdir "$prefix/drive_c/$temp" || fail "the program left files in its temporary folder"
}

start_modsim() {
  "$modsim" "$@" --log "$work/modsim.log" --state "$work/modsim.state" &
  pids+=($!)
  wait_for 10 grep -qs '^ready ' "$work/modsim.log" || fail "modsim did not start"
}

# member WORKBOOK NAME prints a member of the workbook, read as a
# spreadsheet program reads it.
member() {
  python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' "$@"
}

case $case in
SearchWritesAWorkbookToAFileNamedXlsxUnlessAFormatIsGiven)
  start_modsim --module name=0101 --module 'name==1+1'
  echo "the old file" >"$folder/一号楼.xlsx"
  cli_in_chinese_temp search search --expect 2 -o 一号楼.xlsx
  ((status == 0)) || fail "search exited with $status"
  [[ ! -s $work/search.out ]] || fail "search wrote to standard output"
  head -c 4 "$folder/一号楼.xlsx" | cmp -s - <(printf 'PK\x03\x04') || fail "not a zip, as every workbook is"
  member "$folder/一号楼.xlsx" xl/sharedStrings.xml | grep -q '>0101<' ||
    fail "the name 0101 is not a text cell"
  wine_cli csv search --expect 2 --format csv -o 一号楼.xlsx
  ((status == 0)) || fail "search --format csv exited with $status"
  head -c 15 "$folder/一号楼.xlsx" | cmp -s - <(printf '\xEF\xBB\xBFid,mac,name,') ||
    fail "--format csv did not write a CSV"
  ;;
AWorkbookWrittenBySearchAppliesUnchangedAndItsEditsApply)
  start_modsim --module name=0101 --module 'name==1+1' --module name=3/4 --module name=一号楼
  wine_cli search search --expect 4 -o 一号楼.xlsx
  ((status == 0)) || fail "search exited with $status"
  cp "$work/modsim.state" "$work/before.state"
  wine_cli unchanged apply 一号楼.xlsx
  ((status == 0)) || fail "apply exited with $status"
  grep -q 'changed 0, unchanged 4, failed 0' "$work/unchanged.err" || fail "the workbook changed something"
  cmp -s "$work/before.state" "$work/modsim.state" || fail "a module was configured"
  # A sheet as a technician makes one: the first module's name typed as
  # the number 102, in place of the text cell the search wrote.
  python3 - "$folder/一号楼.xlsx" "$folder/改过.xlsx" <<'EOF'
import re, sys, zipfile
source, target = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for item in source.infolist():
    data = source.read(item)
    if item.filename == "xl/worksheets/sheet1.xml":
        data, count = re.subn(rb'<c r="C2"[^>]*>.*?</c>', b'<c r="C2"><v>102</v></c>', data)
        assert count == 1, "no name cell C2"
    target.writestr(item, data)
target.close()
EOF
  wine_cli edited apply 改过.xlsx
  ((status == 0)) || fail "the edited workbook's apply exited with $status"
  grep -q "改过.xlsx: modules!C2: name '102': a number cell, read as the text it shows" \
    "$work/edited.err" || fail "the number cell was not named"
  grep -q 'changed 1, unchanged 3, failed 0' "$work/edited.err" || fail "the edit did not apply"
  grep -q '^module 1 .* name=102$' "$work/modsim.state" || fail "module 1 is not named 102"
  ;;
CheckWritesItsFindingsToAWorkbookNamedXlsx)
  start_modsim --module 'name==SUM(A1)' --module ntp=0.0.0.0
  wine_cli check check -o 发现.xlsx
  ((status == 1)) || fail "check exited with $status, not 1"
  member "$folder/发现.xlsx" xl/workbook.xml | grep -q '<sheet name="findings"' ||
    fail "the first sheet is not the findings"
  member "$folder/发现.xlsx" xl/sharedStrings.xml | grep -q '>name like a formula<' ||
    fail "the formula-like name is not among the findings"
  ;;
WorkbooksCalcSavedApplyAsTheyShowAndTheReportIsOne)
  command -v soffice >/dev/null || { echo "LibreOffice Calc (soffice) is not installed"; exit 77; }
  names=(0101 3/4 1e5 =1+1 +86 12:30 一号楼)
  modules=()
  for name in "${names[@]}"; do modules+=(--module "name=$name"); done
  start_modsim "${modules[@]}"
  wine_cli search search --expect ${#names[@]} -o 一号楼.xlsx
  ((status == 0)) || fail "search exited with $status"
  # Calc opens the export and saves it again, with no edit.
  soffice --headless --norestore "-env:UserInstallation=file://$work/calc-profile" \
    --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir "$folder/存过" "$folder/一号楼.xlsx" \
    >"$work/calc.out" 2>&1 || fail "Calc did not save the workbook: $(cat "$work/calc.out")"
  cp "$work/modsim.state" "$work/before.state"
  wine_cli unchanged apply 存过/一号楼.xlsx --report 报告.xlsx
  ((status == 0)) || fail "apply exited with $status"
  grep -q "changed 0, unchanged ${#names[@]}, failed 0" "$work/unchanged.err" ||
    fail "a name did not come back from Calc as it was written"
  cmp -s "$work/before.state" "$work/modsim.state" || fail "a module was configured"
  head -c 4 "$folder/报告.xlsx" | cmp -s - <(printf 'PK\x03\x04') || fail "the report is not a workbook"
  member "$folder/报告.xlsx" xl/sharedStrings.xml | grep -q '>unchanged<' ||
    fail "the report's outcomes are not in it"
  leftovers=$(find "$folder" -maxdepth 1 -name '报告.xlsx.csv*')
  [[ -z $leftovers ]] || fail "the report's record was left: $leftovers"
  ;;
*)
  fail "no case $case"
  ;;
esac
echo "vorlanth-cli.exe: $case as expected"
