#!/usr/bin/env bash
# Builds the Windows release into dist/: the portable zip and the installer,
#   dist/vorlanth-<version>-win32.zip
#   dist/vorlanth-<version>-setup.exe
# Installs what is missing, then cross-builds a release build of its own in
# build-win32-release (size-optimised, without the test suites; warnings do
# not fail it).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build-win32-release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DVORLANTH_BUILD_TESTS=OFF -DVORLANTH_WERROR=OFF >/dev/null
cmake --build build-win32-release --target vorlanth_windows_release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win32-release/CMakeCache.txt)
mkdir -p dist
for file in "vorlanth-$version-win32.zip" "vorlanth-$version-setup.exe"; do
  cp "build-win32-release/release/$file" dist/
  echo "dist/$file"
done
