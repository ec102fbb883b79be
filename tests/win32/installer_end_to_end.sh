#!/usr/bin/env bash
# The installer end to end under Wine, inside a private loopback-only
# network namespace made here, whose prefix writes stay in memory: a silent
# install for all users over an older version, the files, Start-menu entry
# and the one uninstall entry it leaves, the program started from that
# entry with its window and icon on Xvfb; while it runs, neither the
# installer nor the uninstaller changes anything, and both exit with 2;
# then the silent uninstall a deployment tool runs, in the default folder
# (blanks in its path), which returns once all of it is removed, with 0. A
# second install, into a folder given with /D=, gets a file of the user's
# own beside the programs, which the uninstall must leave, with its
# folder. Last, in "C:\Program Files (x86)\Vorlanth": a later version
# there is not replaced by a silent install of this one (exit code 3), and
# the silent uninstall waits for its work: 2 while the program runs, then
# 0 with everything gone. Installed by hand, page by page, the installer
# does not start the program at its end.
#
#   installer_end_to_end.sh PREFIX SETUP_EXE VERSION STAGE_DIR ICON_DIR OLDER_SETUP_EXE
#       NEWER_SETUP_EXE
#       STAGE_DIR holds exactly the files the installer must install,
#       ICON_DIR the icon's PNG renderings (vorlanth-<size>.png),
#       OLDER_SETUP_EXE the installer of an older version 0.0.1,
#       NEWER_SETUP_EXE that of a later version 99.0
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine.sh"
enter_wine_private_network "$1" "$@"

prefix=$WINEPREFIX setup=$2 version=$3 stage=$4 icons=$5 older_setup=$6 newer_setup=$7
wine_run=$here/../../cmake/wine-run.sh
# Wine would mirror the Start-menu entry into the desktop's menus, outside
# the prefix.
export WINEDLLOVERRIDES=winemenubuilder.exe=d

start_wine_test_work

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

source "$here/../../scripts/lib/display.sh"

drive_c=$prefix/drive_c
install_dir="$drive_c/Program Files/Vorlanth"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vorlanth.lnk"
english_shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vorlanth (English).lnk"
uninstall_keys='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key="$uninstall_keys\\Vorlanth"

# The value `name` of the uninstall entry, or nothing.
uninstall_value() {
  "$wine_run" "$prefix" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }'
}
uninstall_entry_exists() { "$wine_run" "$prefix" reg query "$uninstall_key" >/dev/null 2>&1; }
# How many entries of Windows' list of installed programs are Vorlanth's.
vorlanth_entries() {
  local key count=0
  while read -r key; do
    "$wine_run" "$prefix" reg query "$key" /v DisplayName 2>/dev/null | tr -d '\r' |
      grep -qE 'DisplayName +REG_SZ +Vorlanth$' && count=$((count + 1))
  done < <("$wine_run" "$prefix" reg query "$uninstall_keys" 2>/dev/null | tr -d '\r' |
    grep -i '^HKEY_LOCAL_MACHINE\\.*\\Uninstall\\')
  echo "$count"
}

# Fails unless `dir` holds exactly the staged files, byte for byte, and the
# uninstaller.
expect_installed_files() {
  local dir=$1 file
  for file in "$stage"/*; do
    cmp -s "$file" "$dir/$(basename "$file")" || fail "$(basename "$file") is not installed as built"
  done
  [[ -f $dir/uninstall.exe ]] || fail "no uninstaller in $dir"
  local expected got
  expected=$( (ls "$stage" && echo uninstall.exe) | sort | tr '\n' ' ')
  got=$(ls "$dir" | sort | tr '\n' ' ')
  [[ $got == "$expected" ]] || fail "installed files: $got, expected $expected"
}

stop_program() {
  "$wine_run" "$prefix" taskkill /f /im vorlanth.exe >/dev/null 2>&1 || true
  wait_for 20 bash -c '! xdotool search --onlyvisible --name VorlanthNTP >/dev/null' ||
    fail "the program did not end"
}

# The uninstaller copies itself away and returns at once; its copy works on.
uninstall_silently() {
  "$wine_run" "$prefix" "C:\\$1\\uninstall.exe" /S || fail "the uninstaller did not start"
  wait_for 60 bash -c '! [[ -e $0/uninstall.exe ]]' "$drive_c/$1" ||
    fail "the uninstaller did not finish"
  wait_for 30 bash -c "! \"$wine_run\" \"$prefix\" reg query '$uninstall_key' >/dev/null 2>&1" ||
    fail "the uninstall entry is still there"
}

# Runs the Windows command line LINE as written, from a batch file, as a
# deployment tool runs it (wine itself would quote an argument with
# blanks); its exit status is the command's.
run_command_line() {
  printf '@echo off\r\n%s\r\nexit /b %%errorlevel%%\r\n' "$1" >"$drive_c/vorlanth-test.bat"
  "$wine_run" "$prefix" cmd /c 'C:\vorlanth-test.bat' >/dev/null 2>&1
}
# The silent uninstall that the uninstall entry gives a deployment tool.
uninstall_and_wait() {
  run_command_line "$(uninstall_value QuietUninstallString)"
}
# The Windows path of a file.
windows_path() { "$wine_run" "$prefix" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Fails unless the install in FOLDER (a Windows path) is all gone: the
# uninstall entry and the Start-menu entry at once, the folder (which a
# copy of the uninstaller removes once it has ended) within seconds.
expect_removed() {
  local folder=$1 unix
  unix=$drive_c/$(sed 's/^C:\\//; s/\\/\//g' <<<"$folder")
  ! uninstall_entry_exists || fail "the uninstall entry is still there after the uninstall of $folder"
  [[ ! -e $shortcut ]] || fail "the Start-menu entry is still there after the uninstall of $folder"
  [[ ! -e $english_shortcut ]] ||
    fail "the English Start-menu entry is still there after the uninstall of $folder"
  [[ ! -e $unix/vorlanth.exe ]] || fail "vorlanth.exe is still in $folder after its uninstall"
  wait_for 20 bash -c '! [[ -e $0 ]]' "$unix" ||
    fail "$folder is still there after its uninstall: $(ls "$unix")"
}

start_xvfb "$work/xvfb.log" 1024x768x24 || fail "Xvfb did not start"

# --- An older version first; the silent install for all users, into
# Program Files, replaces it under the one uninstall entry.
"$wine_run" "$prefix" "$older_setup" /S || fail "the older version's silent install failed"
[[ $(uninstall_value DisplayVersion) == 0.0.1 ]] || fail "the older version is not installed"
"$wine_run" "$prefix" "$setup" /S || fail "the silent install failed"
expect_installed_files "$install_dir"
[[ $(vorlanth_entries) == 1 ]] ||
  fail "Windows lists $(vorlanth_entries) Vorlanth programs after the install over the older one"
[[ -f $shortcut ]] || fail "no Start-menu entry for all users"
[[ -f $english_shortcut ]] || fail "no English Start-menu entry for all users"
[[ $(uninstall_value DisplayName) == Vorlanth ]] || fail "the uninstall entry has no DisplayName"
[[ $(uninstall_value DisplayVersion) == "$version" ]] ||
  fail "the uninstall entry's version is '$(uninstall_value DisplayVersion)', not $version"
[[ $(uninstall_value UninstallString) == '"C:\Program Files\Vorlanth\uninstall.exe"' ]] ||
  fail "the uninstall entry runs '$(uninstall_value UninstallString)'"
[[ $(uninstall_value QuietUninstallString) == \
  '"C:\Program Files\Vorlanth\uninstall.exe" /S _?=C:\Program Files\Vorlanth' ]] ||
  fail "the uninstall entry's quiet command is '$(uninstall_value QuietUninstallString)'"
expected_numbers=$(grep -oE '^[0-9]+\.[0-9]+' <<<"$version")
for value in VersionMajor VersionMinor; do
  number=$(uninstall_value "$value")
  [[ $number == 0x* ]] || fail "the uninstall entry has no $value"
  numbers+=$((number)).
done
[[ ${numbers%.} == "$expected_numbers" ]] ||
  fail "the uninstall entry's VersionMajor.VersionMinor is ${numbers%.}, not $expected_numbers"

# --- The program, started from its Start-menu entry, shows its window
# with its own icon (Wine hands the window's icons to X as _NET_WM_ICON;
# Windows' default icon would be there too, so its pixels are compared).
timeout 30 "$wine_run" "$prefix" start /unix "$shortcut" >"$work/program.log" 2>&1 ||
  fail "the Start-menu entry did not start"
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'VorlanthNTP' | head -n 1) ||
  fail "the installed program's window did not appear"
xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icon.txt" ||
  fail "the window has no icon"
# The first image's width, height and pixels (ARGB, one number a pixel).
read -r -a icon < <(tr -d ',' <"$work/icon.txt" | sed 's/^_NET_WM_ICON = //')
((${#icon[@]} > 2)) || fail "the window has no icon"
width=${icon[0]} height=${icon[1]}
convert "$icons/vorlanth-$width.png" -depth 8 RGBA:"$work/expected.rgba" 2>/dev/null ||
  fail "the window's icon is ${width}x$height, a size the program's icon does not have"
mapfile -t expected < <(od -An -v -tu1 -w4 "$work/expected.rgba" |
  awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }')
((${#expected[@]} == width * height)) || fail "the rendered icon is not ${width}x$height"
differing=0
for ((i = 0; i < width * height; ++i)); do
  # Alpha within one step, colours compared only where the pixel shows.
  got=${icon[i + 2]} want=${expected[i]}
  ga=$((got >> 24 & 255)) wa=$((want >> 24 & 255))
  if ((ga - wa > 1 || wa - ga > 1)); then differing=$((differing + 1)); continue; fi
  for shift in 0 8 16; do
    gc=$((got >> shift & 255)) wc=$((want >> shift & 255))
    if ((wa > 32 && (gc - wc > 8 || wc - gc > 8))); then differing=$((differing + 1)); break; fi
  done
done
((differing * 20 <= width * height)) ||
  fail "the window's ${width}x$height icon differs from the program's in $differing pixels"

# --- While the program runs, the installer stops with exit code 2 and
# leaves everything as it is.
status=0
"$wine_run" "$prefix" "$setup" /S >/dev/null 2>&1 || status=$?
((status == 2)) || fail "the installer run over the running program exited with $status, not 2"
expect_installed_files "$install_dir"
[[ $(uninstall_value DisplayVersion) == "$version" ]] ||
  fail "the uninstall entry changed while the program ran"
stop_program

# --- The silent uninstall a deployment tool runs returns when it has
# removed the files, the folder, the Start-menu entry and the uninstall
# entry, with 0.
status=0
uninstall_and_wait || status=$?
((status == 0)) || fail "the silent uninstall of C:\Program Files\Vorlanth exited with $status"
expect_removed 'C:\Program Files\Vorlanth'

# --- Into a folder of the user's choosing; the uninstall keeps what the
# installer did not put there.
"$wine_run" "$prefix" "$setup" /S '/D=C:\Tools\Clocks' || fail "the install into C:\\Tools failed"
expect_installed_files "$drive_c/Tools/Clocks"
[[ $(uninstall_value InstallLocation) == 'C:\Tools\Clocks' ]] ||
  fail "the uninstall entry's folder is '$(uninstall_value InstallLocation)'"
echo "site 3, north wing" >"$drive_c/Tools/Clocks/notes.txt"

# --- While the program runs, the uninstaller stops with exit code 2 and
# leaves everything as it is. (_?=, last and unquoted, keeps it from
# copying itself away, so that its exit code is its own.)
"$wine_run" "$prefix" 'C:\Tools\Clocks\vorlanth.exe' >"$work/program2.log" 2>&1 &
timeout 60 xdotool search --sync --onlyvisible --name 'VorlanthNTP' >/dev/null ||
  fail "the program in C:\Tools\Clocks did not start"
status=0
"$wine_run" "$prefix" 'C:\Tools\Clocks\uninstall.exe' /S '_?=C:\Tools\Clocks' >/dev/null 2>&1 ||
  status=$?
((status == 2)) || fail "the uninstaller run beside the running program exited with $status, not 2"
[[ -f $shortcut ]] || fail "the Start-menu entry went while the program ran"
[[ $(uninstall_value InstallLocation) == 'C:\Tools\Clocks' ]] ||
  fail "the uninstall entry went while the program ran"
[[ $(ls "$drive_c/Tools/Clocks" | sort | tr '\n' ' ') == \
  "$( (ls "$stage" && echo notes.txt uninstall.exe | tr ' ' '\n') | sort | tr '\n' ' ')" ]] ||
  fail "the uninstaller changed C:\Tools\Clocks while the program ran: $(ls "$drive_c/Tools/Clocks")"
stop_program
uninstall_silently 'Tools\Clocks'
[[ $(ls "$drive_c/Tools/Clocks") == notes.txt ]] ||
  fail "the uninstall left $(ls "$drive_c/Tools/Clocks" | tr '\n' ' ')instead of only notes.txt"
[[ ! -e $shortcut ]] || fail "the Start-menu entry is still there"

# --- In "C:\Program Files (x86)\Vorlanth": a later version there is not
# replaced by this older one; a silent try changes nothing and exits 3.
x86='C:\Program Files (x86)\Vorlanth'
x86_dir="$drive_c/Program Files (x86)/Vorlanth"
run_command_line "$(windows_path "$newer_setup") /S /D=$x86" || fail "the later version's install failed"
[[ $(uninstall_value InstallLocation) == "$x86" ]] ||
  fail "the later version went into '$(uninstall_value InstallLocation)', not $x86"
[[ $(uninstall_value DisplayVersion) == 99.0 ]] || fail "the later version is not installed"
cp "$x86_dir/README.txt" "$work/newer-readme.txt"
status=0
run_command_line "$(windows_path "$setup") /S /D=$x86" || status=$?
((status == 3)) || fail "the install over a later version exited with $status, not 3"
[[ $(uninstall_value DisplayVersion) == 99.0 ]] || fail "the install over a later version replaced it"
cmp -s "$x86_dir/README.txt" "$work/newer-readme.txt" ||
  fail "the install over a later version changed its files"

# --- There, while the program runs, the silent uninstall exits with 2 and
# changes nothing; once it has ended, with 0 and everything gone.
"$wine_run" "$prefix" "$x86\\vorlanth.exe" >"$work/program3.log" 2>&1 &
timeout 60 xdotool search --sync --onlyvisible --name 'VorlanthNTP' >/dev/null ||
  fail "the program in $x86 did not start"
status=0
uninstall_and_wait || status=$?
((status == 2)) || fail "the silent uninstall beside the running program exited with $status, not 2"
[[ -f $x86_dir/uninstall.exe && -f $x86_dir/README.txt ]] ||
  fail "the uninstaller changed $x86 while the program ran: $(ls "$x86_dir")"
uninstall_entry_exists || fail "the uninstall entry went while the program ran"
stop_program
cp "$x86_dir/uninstall.exe" "$drive_c/uninstall-copy.exe"
status=0
uninstall_and_wait || status=$?
((status == 0)) || fail "the silent uninstall of $x86 exited with $status"
expect_removed "$x86"

# --- Given a folder without Vorlanth, the uninstaller removes nothing and
# says so, with 3.
status=0
run_command_line 'C:\uninstall-copy.exe /S _?=C:\Tools\Clocks' || status=$?
((status == 3)) || fail "the uninstaller given a folder without Vorlanth exited with $status, not 3"
[[ -f $drive_c/Tools/Clocks/notes.txt ]] || fail "the uninstaller removed a file it did not install"
# --- Installed by hand, page by page, the installer does not start the
# program at its end: it would run with the installer's administrator
# rights instead of the user's.
"$wine_run" "$prefix" "$setup" >"$work/by-hand.log" 2>&1 &
installer=$!
timeout 60 xdotool search --sync --onlyvisible --name '^Vorlanth Setup' >/dev/null ||
  fail "the installer's window did not appear"
# Enter presses each page's default button (Install, then Finish) once it
# is enabled.
for ((tries = 0; tries < 120; ++tries)); do
  kill -0 "$installer" 2>/dev/null || break
  xdotool key Return
  sleep 0.5
done
wait "$installer" || fail "the installer run by hand failed"
expect_installed_files "$install_dir"
! timeout 5 xdotool search --sync --onlyvisible --name 'VorlanthNTP' >/dev/null ||
  fail "the installer started the program"
uninstall_and_wait || fail "the uninstall after the install by hand failed"
expect_removed 'C:\Program Files\Vorlanth'

echo "silent install over an older version and not over a later one, start from the Start menu, no change while it runs and silent uninstalls that wait passed"
