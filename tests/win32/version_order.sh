#!/usr/bin/env bash
# The order of the versions over the last commits, with a release tagged
# among them (in a scratch clone): the Debian versions (dpkg
# --compare-versions) and the installer's four numbers (its own
# comparison, run under Wine in a private loopback-only network namespace)
# both put every earlier commit before every later one, the tag's release
# after the snapshots that lead to it and before those after it.
#
#   version_order.sh PREFIX ORDER_EXE SOURCE
#       ORDER_EXE the installer's comparison (version_order.nsi), SOURCE
#       the sources, a git clone
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine.sh"
enter_wine_private_network "$1" "$@"
order_exe=$2 source=$3
source "$here/../release/scratch_clone.sh"
start_wine_test_work

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

mapfile -t commits < <(scratch_clone "$source" "$work/clone" 12)
((${#commits[@]} >= 3)) || fail "the history has fewer than 3 commits"
tagged=$((${#commits[@]} / 2))
git -C "$work/clone" checkout -q --detach "${commits[tagged]}"
git -C "$work/clone" tag "v$(project_version "$work/clone")"
versions=() quads=()
for commit in "${commits[@]}"; do
  git -C "$work/clone" checkout -q --detach "$commit"
  mapfile -t built < <(built_version "$work/clone")
  [[ ${built[2]} == "$commit" ]] || fail "the build of $commit names commit ${built[2]}"
  versions+=("${built[0]}") quads+=("${built[1]}")
  echo "$commit: ${built[0]} (${built[1]})"
done
[[ ${versions[tagged]} == "$(project_version "$work/clone")" ]] ||
  fail "the tagged commit builds ${versions[tagged]}"

# Every pair, the earlier commit first.
mkdir "$work/order"
cp "$order_exe" "$work/order/order.exe"
pairs=()
for ((i = 0; i < ${#commits[@]}; ++i)); do
  for ((j = i + 1; j < ${#commits[@]}; ++j)); do
    pairs+=("$i $j")
    printf '%s\r\n%s\r\n' "${quads[i]}" "${quads[j]}" >>"$work/order/pairs.txt"
  done
done
"$here/../../cmake/wine-run.sh" "$WINEPREFIX" "$work/order/order.exe" ||
  fail "the installer's comparison did not run"
mapfile -t installer_order < <(tr -d '\r' <"$work/order/order.txt")
((${#installer_order[@]} == ${#pairs[@]})) ||
  fail "the installer's comparison ordered ${#installer_order[@]} of ${#pairs[@]} pairs"
for k in "${!pairs[@]}"; do
  read -r i j <<<"${pairs[k]}"
  dpkg --compare-versions "${versions[i]}" lt "${versions[j]}" ||
    fail "dpkg puts ${versions[i]} (commit $((i + 1)) of ${#commits[@]}) after ${versions[j]} (commit $((j + 1)))"
  [[ ${installer_order[k]} == 2 ]] ||
    fail "the installer puts ${quads[i]} (${versions[i]}) after or at ${quads[j]} (${versions[j]})"
done
echo "${#pairs[@]} pairs of ${#commits[@]} commits, a release tagged among them: Debian and the installer agree"
