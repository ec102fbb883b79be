#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh made, vorlanth (the
# window), vorlanth-cli (the command line and the simulator) and their
# dbgsym packages: lintian finds no error or warning in any, the desktop
# entry and the AppStream metainfo pass their own validators, each package
# holds exactly its files of packaging/debian/package-files, vorlanth-cli
# needs neither Qt nor X, vorlanth depends on it and none recommends what
# it depends on; the programs are stripped as Debian's tools strip them,
# and each debug package holds the compressed debug information of each of
# its programs where gdb looks for it; all are packed with xz; the watch
# service and timer are in vorlanth-cli and nothing enables them, and its
# example plan in /etc/vorlanth/ is a conffile.
#
#   scripts/check-package.sh [dist/vorlanth_<version>_amd64.deb]
#       (the other packages are the ones of its version beside it)
set -euo pipefail
cd "$(dirname "$0")/.."

package=${1:-$(ls dist/vorlanth_*_amd64.deb)}
dir=$(dirname "$package")
version=$(dpkg-deb -f "$package" Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
failed() {
  echo "FAILED: $*" >&2
  status=1
}
deb() { echo "$dir/$1_${version}_amd64.deb"; }
names=(vorlanth vorlanth-cli)

all=()
for name in "${names[@]}"; do all+=("$(deb "$name")" "$(deb "$name-dbgsym")"); done
echo "== lintian ${all[*]}"
lintian --fail-on error,warning --display-info --pedantic "${all[@]}" || failed "lintian"

dpkg-deb -x "$(deb vorlanth)" "$work/root"
echo "== desktop-file-validate"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop || failed "desktop entry"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml || failed "metainfo"
appstreamcli validate-tree --no-net "$work/root" || failed "metainfo beside the desktop entry"

echo "== the packages' files and relations"
for file in "${all[@]}"; do
  [[ $(ar t "$file" | grep '^data\.tar') == data.tar.xz ]] || failed "$(basename "$file") is not packed with xz"
done
for name in "${names[@]}"; do
  dpkg-deb --fsys-tarfile "$(deb "$name")" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/held"
  awk -v name="$name" '!/^#/ && $1 == name { print $2 }' packaging/debian/package-files | sort >"$work/listed"
  missing=$(comm -13 "$work/held" "$work/listed")
  unexpected=$(comm -23 "$work/held" "$work/listed")
  [[ -z $missing ]] || failed "missing from $name: $missing"
  [[ -z $unexpected ]] || failed "not listed for $name in packaging/debian/package-files: $unexpected"
  echo "$name: $(wc -l <"$work/held") files"
  # The packages a field names, one a line, alternatives and versions aside.
  field() { dpkg-deb -f "$(deb "$name")" "$1" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -v '^$' | sort -u; }
  repeated=$(comm -12 <(field Depends) <({ field Recommends; field Suggests; } | sort -u))
  [[ -z $repeated ]] || failed "$name recommends or suggests what it depends on: $repeated"
done
dpkg-deb -f "$(deb vorlanth)" Depends | grep -qF "vorlanth-cli (= $version)" ||
  failed "vorlanth does not depend on vorlanth-cli $version"
# X's libraries by their names (libx11-6, libxcb1, libxext6 ...), not every
# library whose name starts with an x (libxlsxwriter4).
if dpkg-deb -f "$(deb vorlanth-cli)" Depends | tr ',' '\n' |
  grep -E '(^| )(libqt6|qt6|libx11|libxcb|libxext|libxrender|libxkb|libxi[0-9]|libgl|fonts-)'; then
  failed "vorlanth-cli depends on Qt, X or a font"
fi

echo "== the watch service: shipped, not enabled"
# The technician enables the timer once the site's plan is in place: no
# maintainer script may enable or start it, and no enablement link ships.
rm -rf "$work/root" "$work/control"
dpkg-deb -x "$(deb vorlanth-cli)" "$work/root"
dpkg-deb -e "$(deb vorlanth-cli)" "$work/control"
for unit in vorlanth-watch.service vorlanth-watch.timer; do
  [[ -f $work/root/usr/lib/systemd/system/$unit ]] || failed "vorlanth-cli holds no $unit"
done
links=$(find "$work/root" -type l -path '*systemd*')
[[ -z $links ]] || failed "vorlanth-cli ships enablement links: $links"
for script in preinst postinst prerm postrm; do
  [[ -e $work/control/$script ]] && failed "vorlanth-cli has a $script script"
done
grep -qx /etc/vorlanth/site.csv.example "$work/control/conffiles" 2>/dev/null ||
  failed "/etc/vorlanth/site.csv.example is not a conffile of vorlanth-cli"

echo "== the programs and their debug information"
for name in "${names[@]}"; do
  rm -rf "$work/root" "$work/debug"
  dpkg-deb -x "$(deb "$name")" "$work/root"
  dpkg-deb -x "$(deb "$name-dbgsym")" "$work/debug"
  for program in "$work"/root/usr/bin/*; do
    program_name=$(basename "$program")
    id=$(readelf -n "$program" | awk '/Build ID:/ { print $3 }')
    debug=$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    readelf -S "$program" | grep -q ' \.debug_info ' && failed "$program_name is not stripped"
    readelf -S "$program" | grep -qE ' \.(comment|note) ' && failed "$program_name keeps .comment or .note"
    if [[ -z $id || ! -f $debug ]]; then
      failed "no debug file for $program_name in $name-dbgsym (build id ${id:-none})"
    elif ! readelf -SW "$debug" 2>/dev/null | grep ' \.debug_info ' | grep -q ' C '; then
      failed "the debug file of $program_name has no compressed debug information"
    else
      echo "$program_name: /usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug in $name-dbgsym"
    fi
  done
done

exit "$status"
