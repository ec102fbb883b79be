#!/usr/bin/env bash
# Installs what is missing, makes a Release build with Debian's own build
# flags (hardening included) and packs it: dist/vorlanth_<version>_amd64.deb.
# VORLANTH_WERROR=ON makes every warning an error, as CI builds it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build-release
rm -rf build-release/cpack
(cd build-release && cpack -B cpack >/dev/null)
mkdir -p dist
package=$(find build-release/cpack -maxdepth 1 -name 'vorlanth_*.deb')
rm -f dist/vorlanth_*.deb
cp "$package" dist/
echo "built: dist/$(basename "$package")"
