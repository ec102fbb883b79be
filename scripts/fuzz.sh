#!/usr/bin/env bash
# Builds the libFuzzer programs with clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-per-target] [target ...]
#     one after the other; new corpus entries go to build-fuzz/corpus/<target>.
#   scripts/fuzz.sh --ci [seconds-per-target]
#     CI's short run (after scripts/test.sh, which installed what is needed):
#     every target at once, each from a throwaway copy of its seed corpus,
#     so nothing new is kept.
# Anything that fails lands in build-fuzz/findings/<target>/ and should
# become a file in fuzz/corpus/<target>/ (replayed by the test suite) once
# fixed. JOBS=n sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

ci=false
if [[ ${1:-} == --ci ]]; then
  ci=true
  shift
fi
seconds=${1:-60}
shift || true
targets=("$@")

$ci || scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVORLANTH_FUZZ=ON \
  -DVORLANTH_BUILD_TESTS=OFF -DVORLANTH_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
# Every target fuzz/CMakeLists.txt defines, unless some are named.
if ((${#targets[@]} == 0)); then
  mapfile -t targets <build-fuzz/fuzz/fuzz-targets.txt
fi
cmake --build build-fuzz ${JOBS:+--parallel "$JOBS"} --target "${targets[@]}"

# Runs one target for $seconds over the corpus folders given, its findings
# kept in build-fuzz/findings/<target>/. One input that runs 10 s, or a run
# that goes on two minutes past its time, is a failure too.
fuzz() {
  local target=$1
  shift
  mkdir -p "build-fuzz/findings/$target"
  timeout $((seconds + 120)) build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target/" "$@"
}

if ! $ci; then
  status=0
  for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "== $target for ${seconds}s"
    if ! fuzz "$target" "build-fuzz/corpus/$target" "fuzz/corpus/$target"; then
      echo "== $target: finding saved in build-fuzz/findings/$target"
      status=1
    fi
  done
  exit $status
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/logs
echo "== fuzzing ${targets[*]} for ${seconds}s each, all at once"
declare -A runs
for target in "${targets[@]}"; do
  rm -rf "build-fuzz/findings/$target"
  cp -r "fuzz/corpus/$target" "$scratch/$target"
  fuzz "$target" "$scratch/$target" >"build-fuzz/logs/$target.log" 2>&1 &
  runs[$target]=$!
done
status=0
for target in "${targets[@]}"; do
  log=build-fuzz/logs/$target.log
  if wait "${runs[$target]}"; then
    runs_made=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
    echo "== $target: ${runs_made:-?} runs, ${coverage:-cov: ?}, nothing found"
    continue
  fi
  status=1
  echo "== $target FAILED:"
  grep -m 5 -E 'invariant broken|ERROR: |runtime error|SUMMARY: ' "$log" || true
  echo "== $target: its output ($log) ends:"
  tail -n 40 "$log"
  for input in "build-fuzz/findings/$target"/*; do
    [[ -e $input ]] || continue
    echo "== $target: the input that failed is $input"
    echo "   reproduce: build-fuzz/fuzz/$target $input"
    echo "   or in the test build: build/fuzz/${target}_replay $input"
  done
done
exit $status
