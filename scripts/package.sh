#!/usr/bin/env bash
# Installs what is missing, makes a Release build with Debian's own build
# flags (hardening included) and packs it:
#   dist/vorlanth_<version>_amd64.deb         the programs, stripped
#   dist/vorlanth-dbgsym_<version>_amd64.deb  their debug information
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

# CPack's debug package lists its files in md5sums by the paths they had
# in its own work folder, and has no documentation: both as Debian's
# dbgsym packages have them, under the .deb name that apt installs.
debug_package() {
  local ddeb=$1 deb=$2 root
  root=$(mktemp -d)
  dpkg-deb -R "$ddeb" "$root/package"
  (
    cd "$root/package"
    find usr -name '*.debug' -exec chmod 0644 {} +
    find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums
    mkdir -p usr/share/doc
    ln -s vorlanth usr/share/doc/vorlanth-dbgsym
    find . -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  )
  dpkg-deb --root-owner-group -Zxz --build "$root/package" "$deb" >/dev/null
  rm -rf "$root"
}

start_release "$version"
package=$(find build-release/cpack -maxdepth 1 -name 'vorlanth_*.deb')
cp "$package" dist/
echo "built: dist/$(basename "$package")"
ddeb=$(find build-release/cpack -maxdepth 1 -name 'vorlanth-dbgsym_*.ddeb')
debug_package "$ddeb" "dist/$(basename "${ddeb%.ddeb}").deb"
echo "built: dist/$(basename "${ddeb%.ddeb}").deb"
build_collection dist "$version"
write_build_record dist "$version"
write_checksums dist
sign_checksums dist
