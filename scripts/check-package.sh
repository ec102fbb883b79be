#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: lintian finds no
# error or warning, the desktop entry and the AppStream metainfo pass their
# own validators, and the package holds exactly the files of
# packaging/debian/package-files.
#
#   scripts/check-package.sh [dist/vorlanth_<version>_amd64.deb]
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

echo "== lintian $package"
lintian --fail-on error,warning --display-info --pedantic "$package" || failed "lintian"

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

exit "$status"
