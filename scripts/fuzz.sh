#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-per-target] [target ...]
# New corpus entries go to build-fuzz/corpus/<target>; anything that fails
# lands in build-fuzz/findings/<target>/ and should become a file in
# fuzz/corpus/<target>/ (replayed by the test suite) once fixed. JOBS=n sets
# the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")

scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVORLANTH_FUZZ=ON \
  -DVORLANTH_BUILD_TESTS=OFF -DVORLANTH_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
# Every target fuzz/CMakeLists.txt defines, unless some are named.
if ((${#targets[@]} == 0)); then
  mapfile -t targets <build-fuzz/fuzz/fuzz-targets.txt
fi
cmake --build build-fuzz ${JOBS:+--parallel "$JOBS"} --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "== $target for ${seconds}s"
  if ! build-fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target"; then
    echo "== $target: finding saved in $findings"
    status=1
  fi
done
exit $status
