#!/usr/bin/env bash
# Installs what is missing, checks the house style (layout and clang-tidy),
# builds everything and runs the whole test suite: once as a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, and once
# cross-built for 32-bit Windows. JOBS=n sets the parallelism of the builds
# and the test runs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
# Here every warning fails the build; people's own builds only show them.
export VORLANTH_WERROR=ON

# Each phase says how long it took, so that a slow one shows on a small
# machine.
phase_started=0
phase_done() {
  echo "== test.sh: $1 took $((SECONDS - phase_started)) s"
  phase_started=$SECONDS
}
phase_done "installing what is missing"

# Before anything is built: a style fault fails the run in a minute or two.
scripts/check-style.sh
phase_done "the style checks"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANTH_WERROR=ON
cmake --build build --parallel "$jobs"
phase_done "the build"
ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs"
phase_done "the tests"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANTH_SANITIZE=ON \
  -DVORLANTH_BUILD_BENCHMARKS=OFF -DVORLANTH_WERROR=ON
cmake --build build-asan --parallel "$jobs"
phase_done "the sanitizers' build"
ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 300 -j "$jobs"
phase_done "the tests under the sanitizers"

# The same core, cross-built for 32-bit Windows and run under Wine.
scripts/test-windows.sh
phase_done "the Windows build and its tests under Wine"
