#!/usr/bin/env bash
# Cross-builds the tool and its test suites for 32-bit Windows and runs the
# suites under Wine (headless; whatever opens UDP ports runs inside a
# private loopback-only network namespace). vorlanth.exe lands in
# build-win32/, the Wine prefix the suites run in is build-win32/wineprefix.
# JOBS=n sets the parallelism of the build and the test run (default: the
# number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/build.sh
# The Wine server the build and the suites share goes when they are done.
trap 'WINEPREFIX="$PWD/build-win32/wineprefix" wineserver -k 2>/dev/null || true' EXIT
build_windows
# Wine now and then (about once in three thousand runs here, more under
# load) ends a program with SIGSEGV after it has finished and printed its
# result; a test that fails is run once more, so only a real failure fails.
ctest --test-dir build-win32 --output-on-failure --timeout 300 -j "${JOBS:-$(nproc)}" \
  --repeat until-pass:2
