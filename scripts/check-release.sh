#!/usr/bin/env bash
# CI's release checks: the Release builds of both targets give no warning
# (every warning is an error here), and the Debian package is made and
# passes its checks (scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

export VORLANTH_WERROR=ON
scripts/package.sh
scripts/check-package.sh

# The Windows program in Release, built only: scripts/test.sh runs the
# Windows suites.
cmake -S . -B build-win32-release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORLANTH_WERROR=ON -DVORLANTH_BUILD_TESTS=OFF >/dev/null
cmake --build build-win32-release
echo "Release builds without warnings; package checked: $(ls dist/vorlanth_*_amd64.deb)"
