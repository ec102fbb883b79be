#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh made: lintian finds no
# error or warning in either, the desktop entry and the AppStream metainfo
# pass their own validators, the package holds exactly the files of
# packaging/debian/package-files, and the debug package holds the debug
# information of each of its programs where gdb looks for it.
#
#   scripts/check-package.sh [dist/vorlanth_<version>_amd64.deb]
#       (the debug package is the vorlanth-dbgsym_<version>_amd64.deb beside it)
set -euo pipefail
cd "$(dirname "$0")/.."

package=${1:-$(ls dist/vorlanth_*_amd64.deb)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
failed() {
  echo "FAILED: $*" >&2
  status=1
}

debug_package=$(dirname "$package")/$(basename "$package" | sed 's/^vorlanth_/vorlanth-dbgsym_/')
echo "== lintian $package $debug_package"
lintian --fail-on error,warning --display-info --pedantic "$package" "$debug_package" ||
  failed "lintian"

dpkg-deb -x "$package" "$work/root"
echo "== desktop-file-validate"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop || failed "desktop entry"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml || failed "metainfo"
appstreamcli validate-tree --no-net "$work/root" || failed "metainfo beside the desktop entry"

echo "== the package's files"
dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/held"
grep -v '^#' packaging/debian/package-files | sort >"$work/listed"
missing=$(comm -13 "$work/held" "$work/listed")
unexpected=$(comm -23 "$work/held" "$work/listed")
[[ -z $missing ]] || failed "missing from the package: $missing"
[[ -z $unexpected ]] || failed "not listed in packaging/debian/package-files: $unexpected"
echo "$(wc -l <"$work/held") files"

echo "== the debug information of each program"
dpkg-deb -x "$debug_package" "$work/debug"
for program in "$work"/root/usr/bin/*; do
  name=$(basename "$program")
  id=$(readelf -n "$program" | awk '/Build ID:/ { print $3 }')
  debug=$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  readelf -S "$program" | grep -q ' \.debug_info ' && failed "$name is not stripped"
  if [[ -z $id || ! -f $debug ]]; then
    failed "no debug file for $name (build id ${id:-none})"
  elif ! readelf -S "$debug" 2>/dev/null | grep -q ' \.debug_info '; then
    failed "the debug file of $name has no debug information"
  else
    echo "$name: /usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  fi
done

exit "$status"
