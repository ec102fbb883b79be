#!/usr/bin/env bash
# Builds the Windows release into dist/: the portable zip, the installer and
# the programs' debug information,
#   dist/vorlanth-<version>-win32.zip
#   dist/vorlanth-<version>-setup.exe
#   dist/vorlanth-<version>-win32-debug.zip
# and writes dist/SHA256SUMS anew. Installs what is missing, then
# cross-builds a release build of its own in build-win32-release
# (size-optimised, with debug information to split off, without the test
# suites; VORLANTH_WERROR=ON makes every warning an error, as CI builds
# it). Two clones of one commit give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/release.sh
scripts/setup.sh
use_commit_time
cmake -S . -B build-win32-release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS=-g -DVORLANTH_BUILD_TESTS=OFF \
  -DVORLANTH_WINDOWS_RELEASE=ON \
  -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" >/dev/null
cmake --build build-win32-release --target vorlanth_windows_release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win32-release/CMakeCache.txt)
mkdir -p dist
for file in "vorlanth-$version-win32.zip" "vorlanth-$version-setup.exe" \
  "vorlanth-$version-win32-debug.zip"; do
  cp "build-win32-release/release/$file" dist/
  echo "dist/$file"
done
write_checksums dist
