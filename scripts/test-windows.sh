#!/usr/bin/env bash
# Cross-builds the tool and its test suites for 32-bit Windows and runs the
# suites under Wine (headless; suites that open UDP ports run inside a
# private loopback-only network namespace). The executables land in
# build-win32/, the Wine prefix they run in is build-win32/wineprefix.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-windows.sh
cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel
cmake --build build-win32
# Wine now and then (about once in three thousand runs here, more under
# load) ends a program with SIGSEGV after it has finished and printed its
# result; a test that fails is run once more, so only a real failure fails.
ctest --test-dir build-win32 --output-on-failure --timeout 300 -j "$(nproc)" --repeat until-pass:2
