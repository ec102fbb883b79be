# Sourced by the scripts that build the programs, from the top of the
# repository. JOBS=n sets the parallelism of the builds (default: ninja's).
# VORLANTH_WERROR=ON (as scripts/test.sh sets it) makes every warning an
# error.

readonly PROGRAM=build/src/ui/qt/vorlanth
readonly CLI=build/src/cli/vorlanth-cli
readonly MODSIM=build/tools/modsim/modsim

# build_program installs what is missing and builds the Linux programs
# into build/: the window, the command line and the module simulator.
build_program() {
  scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build ${JOBS:+--parallel "$JOBS"} --target vorlanth vorlanth-cli modsim
}

# configure_windows configures build-win32 for the cross build, its test
# suites and release targets included; its compile_commands.json is the
# style check's list of what the Windows build compiles.
configure_windows() {
  cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DVORLANTH_LINUX_MODSIM="$PWD/build/tools/modsim/modsim" \
    -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" -DVORLANTH_WINDOWS_RELEASE=ON \
    -DVORLANTH_LINUX_JUNK_FLOOD="$PWD/build/bench/storm/storm_junk_flood"
}

# build_windows [TARGET...] installs what is missing, builds the Linux
# module simulator and junk flood sender (the window's end-to-end test and
# storm run them beside the program) and cross-builds build-win32 for
# 32-bit Windows, with the release targets (the zip and the installer,
# which the test suite tries): everything, or the targets given.
build_windows() {
  scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build ${JOBS:+--parallel "$JOBS"} --target modsim storm_junk_flood
  configure_windows
  if (($# > 0)); then
    cmake --build build-win32 ${JOBS:+--parallel "$JOBS"} --target "$@"
  else
    cmake --build build-win32 ${JOBS:+--parallel "$JOBS"}
  fi
}
