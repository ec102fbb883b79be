#!/usr/bin/env bash
# Installs what is missing, makes a Release build with Debian's own build
# flags (hardening included) and packs it:
#   dist/vorlanth-cli_<version>_amd64.deb     the command line and the
#                                             simulator, stripped
#   dist/vorlanth_<version>_amd64.deb         the window, stripped
#   dist/vorlanth-cli-dbgsym_<version>_amd64.deb, dist/vorlanth-dbgsym_<version>_amd64.deb
#                                             their debug information
#   dist/vorlanth_<version>.buildinfo         the build record
#   dist/vorlanth-clocks-<version>.tar.gz     the Ansible collection
# and writes dist/SHA256SUMS anew (signed into SHA256SUMS.asc when
# VORLANTH_GPG_KEY is given: scripts/lib/release.sh). dist/ holds one
# release: the files of other versions go. The version comes from git; a
# tree with uncommitted changes is refused (VORLANTH_ALLOW_DIRTY=1 builds it
# as <version>+dirty). VORLANTH_WERROR=ON makes every warning an error, as CI
# builds it; JOBS=n sets the build's parallelism. Two clones of one commit
# give the same bytes, whatever the umask and time zone.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/release.sh
source scripts/lib/collection.sh
use_standard_modes
refuse_uncommitted_changes
[[ -z ${VORLANTH_GPG_KEY:-} ]] || require_release_key "$VORLANTH_GPG_KEY"
scripts/setup.sh
use_commit_time
mapfile -t debian_flags < <(debian_build_flags)
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORLANTH_BUILD_TESTS=OFF -DVORLANTH_BUILD_BENCHMARKS=OFF \
  -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" "${debian_flags[@]}" >/dev/null
cmake --build build-release ${JOBS:+--parallel "$JOBS"}
version=$(build_version build-release)
rm -rf build-release/cpack
(cd build-release && cpack -B cpack >/dev/null)

# repack DEB OUT [dbgsym] rebuilds the package DEB into OUT as Debian's own
# tools would have made it: its programs without the .comment and .note
# sections (dh_strip's), or, in a debug package, its debug information
# compressed (dh_strip's too) and the documentation link of a dbgsym
# package; md5sums of the paths it installs, and xz, as dpkg-deb packs.
repack() {
  local deb=$1 out=$2 kind=${3:-} root file package
  root=$(mktemp -d)
  dpkg-deb -R "$deb" "$root/package"
  (
    cd "$root/package"
    if [[ $kind == dbgsym ]]; then
      find usr -name '*.debug' -exec chmod 0644 {} + -exec objcopy --compress-debug-sections {} \;
      package=$(sed -n 's/^Package: \(.*\)-dbgsym$/\1/p' DEBIAN/control)
      mkdir -p usr/share/doc
      ln -s "$package" "usr/share/doc/$package-dbgsym"
    else
      for file in usr/bin/*; do
        objcopy --remove-section=.comment --remove-section=.note "$file"
      done
    fi
    find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums
    find . -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  )
  dpkg-deb --root-owner-group -Zxz --build "$root/package" "$out" >/dev/null
  rm -rf "$root"
}

start_release "$version"
for package in build-release/cpack/*.deb; do
  repack "$package" "dist/$(basename "$package")"
  echo "built: dist/$(basename "$package")"
done
for ddeb in build-release/cpack/*-dbgsym_*.ddeb; do
  repack "$ddeb" "dist/$(basename "${ddeb%.ddeb}").deb" dbgsym
  echo "built: dist/$(basename "${ddeb%.ddeb}").deb"
done
build_collection dist "$version"
write_build_record dist "$version"
write_checksums dist
sign_checksums dist
