#!/usr/bin/env bash
# What a technician gets from the Windows release, read back from the built
# files on Linux (no Wine needed).
#
#   release_contents.sh resources VERSION QUAD ICO PROGRAM.exe...
#       each program carries the icon ICO, a version resource with the
#       product name, VERSION (QUAD as numbers), its commit, its file name
#       and a description, and a manifest that runs it as the invoking user
#   release_contents.sh headers SETUP.exe PROGRAM.exe...
#       each program's PE header names a current subsystem (Windows Vista
#       or later) and every flag the installer's (NSIS's own stub's) has,
#       and its code has a stack protector (PROGRAM.exe.debug, its
#       symbols, shows it); the installer's manifest makes it DPI-aware
#   release_contents.sh zip ZIP VERSION PROGRAM.exe...
#       ZIP holds exactly a folder vorlanth-VERSION-win32 with the programs,
#       byte for byte, a README.txt that Notepad shows right and the
#       third-party notices
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Fails unless the decompiled resources `rc` hold VALUE "key", "value".
expect_value() {
  grep -qF "VALUE \"$2\", \"$3\"" "$1" ||
    fail "$4: $2 is not \"$3\" but $(grep -F "VALUE \"$2\"" "$1" || echo nothing)"
}

check_resources() {
  local version=$1 quad=$2 ico=$3
  shift 3
  local program name rc
  for program in "$@"; do
    name=$(basename "$program")
    rc=$work/$name.rc
    i686-w64-mingw32-windres -i "$program" -O rc -o "$rc" || fail "$name: resources unreadable"
    grep -q "FILEVERSION ${quad//./, }\$" "$rc" || fail "$name: file version is not $quad"
    grep -q "PRODUCTVERSION ${quad//./, }\$" "$rc" || fail "$name: product version is not $quad"
    expect_value "$rc" ProductName Vorlanth "$name"
    expect_value "$rc" CompanyName "The Vorlanth developers" "$name"
    expect_value "$rc" FileVersion "$version" "$name"
    expect_value "$rc" ProductVersion "$version" "$name"
    grep -qE 'VALUE "Comments", "commit ([0-9a-f]{40}|unknown)"' "$rc" || fail "$name: no commit"
    expect_value "$rc" OriginalFilename "$name" "$name"
    grep -qE 'VALUE "FileDescription", "Vorlanth.{8,}"' "$rc" || fail "$name: no FileDescription"

    # Resource 1 of type 24: the manifest Windows reads at start.
    wrestool -x --raw --type=24 --name=1 "$program" >"$work/$name.manifest" ||
      fail "$name: no application manifest"
    grep -q '<requestedExecutionLevel level="asInvoker"' "$work/$name.manifest" ||
      fail "$name: the manifest does not run it as the invoking user"
    # Windows 10 and 11: without it they treat the program as one for Vista.
    grep -q '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' "$work/$name.manifest" ||
      fail "$name: the manifest does not name Windows 10"

    # The first icon group is the one Explorer shows.
    wrestool -x --type=14 "$program" >"$work/$name.ico" || fail "$name: no icon"
    [[ $(icotool -l "$work/$name.ico") == "$(icotool -l "$ico")" ]] ||
      fail "$name: its icon is not the application icon: $(icotool -l "$work/$name.ico")"
    icotool -x -o "$work" --width=32 "$work/$name.ico" && mv "$work"/*_32x32x32.png "$work/got.png"
    icotool -x -o "$work" --width=32 "$ico" && mv "$work"/*_32x32x32.png "$work/want.png"
    cmp -s "$work/got.png" "$work/want.png" || fail "$name: its 32 px icon is not the application's"
  done
  echo "the programs carry the icon, the version $version and the manifest"
}

# The flags of a PE file's DllCharacteristics, one a line.
pe_flags() {
  i686-w64-mingw32-objdump -p "$1" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' |
    sed -n 's/^\t\+\([A-Z_]\+\)$/\1/p' | sort
}

check_headers() {
  local setup=$1 program name major missing
  shift
  [[ -n $(pe_flags "$setup") ]] || fail "the installer's header has no flags"
  wrestool -x --raw --type=24 "$setup" >"$work/setup.manifest" || fail "the installer has no manifest"
  grep -q '<dpiAware[^>]*>true</dpiAware>' "$work/setup.manifest" || fail "the installer is not DPI-aware"
  for program in "$@"; do
    name=$(basename "$program")
    major=$(i686-w64-mingw32-objdump -p "$program" | awk '$1 == "MajorSubsystemVersion" { print $2 }')
    ((major >= 6)) || fail "$name: its subsystem version is $major, of Windows before Vista"
    missing=$(comm -23 <(pe_flags "$setup") <(pe_flags "$program") | tr '\n' ' ')
    [[ -z $missing ]] || fail "$name: its header lacks the installer's $missing"
    i686-w64-mingw32-nm "$program.debug" | grep -E ' _*__stack_chk_fail$' >/dev/null ||
      fail "$name: no stack protector"
  done
  echo "the programs' headers have what the installer's has, and a stack protector; the installer is DPI-aware"
}

check_zip() {
  local zip=$1 version=$2
  shift 2
  local folder=vorlanth-$version-win32 expected got program
  expected=$( (
    echo "$folder/"
    echo "$folder/README.txt"
    echo "$folder/THIRD-PARTY-NOTICES.txt"
    for program in "$@"; do echo "$folder/$(basename "$program")"; done
  ) | sort)
  got=$(cmake -E tar tf "$zip" | sort) || fail "$zip is not a zip"
  [[ $got == "$expected" ]] || fail "the zip holds"$'\n'"$got"$'\n'"instead of"$'\n'"$expected"
  (cd "$work" && cmake -E tar xf "$zip") || fail "$zip does not unpack"
  for program in "$@"; do
    cmp -s "$program" "$work/$folder/$(basename "$program")" ||
      fail "$(basename "$program") in the zip is not the one built"
  done

  local readme=$work/$folder/README.txt
  [[ $(head -c 3 "$readme" | od -An -tx1 | tr -d ' ') == efbbbf ]] ||
    fail "README.txt does not start with the UTF-8 byte order mark"
  (($(grep -c $'\r$' "$readme") == $(wc -l <"$readme"))) || fail "README.txt has lines without CR"
  grep -qF "Vorlanth $version for Windows" "$readme" || fail "README.txt does not name the version"
  for program in "$@"; do
    grep -qF "$(basename "$program")" "$readme" || fail "README.txt does not mention $(basename "$program")"
  done
  if grep -q '@' "$readme"; then fail "README.txt has a placeholder left: $(grep '@' "$readme")"; fi

  # The licences of what is compiled and linked into the programs.
  local notices=$work/$folder/THIRD-PARTY-NOTICES.txt
  (($(grep -c $'\r$' "$notices") == $(wc -l <"$notices"))) ||
    fail "THIRD-PARTY-NOTICES.txt has lines without CR"
  local licence
  for licence in 'CLI11' 'Niels Lohmann' 'mingw-w64 project' 'Lockless Inc.' \
    'GCC RUNTIME LIBRARY EXCEPTION' 'GNU GENERAL PUBLIC LICENSE' \
    'John McNamara' 'The Regents of the University of California' 'Niels Provos' \
    'David Ireland' 'Mozilla Public License Version 2.0' 'Solar Designer' 'Gilles Vollant' \
    'Jean-loup Gailly and Mark Adler' 'Expat maintainers'; do
    grep -qF "$licence" "$notices" || fail "THIRD-PARTY-NOTICES.txt does not name $licence"
  done
  echo "the zip holds the programs, README.txt and THIRD-PARTY-NOTICES.txt"
}

case $1 in
  resources) shift && check_resources "$@" ;;
  headers) shift && check_headers "$@" ;;
  zip) shift && check_zip "$@" ;;
  *) fail "unknown check $1" ;;
esac
