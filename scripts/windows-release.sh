#!/usr/bin/env bash
# Builds the Windows release into dist/: the portable zip, the installer and
# the programs' debug information,
#   dist/vorlanth-<version>-win32.zip
#   dist/vorlanth-<version>-setup.exe
#   dist/vorlanth-<version>-win32-debug.zip
#   dist/vorlanth_<version>.buildinfo    the build record
# and writes dist/SHA256SUMS anew (signed as scripts/package.sh does; the
# programs and the installer are signed with Authenticode when
# VORLANTH_SIGN_CERT and VORLANTH_SIGN_KEY are given, timestamped by the
# authority at VORLANTH_SIGN_TSA, the key on a token when it is a pkcs11:
# URI and VORLANTH_SIGN_PKCS11_MODULE the token's library:
# scripts/lib/release.sh). dist/ holds one
# release, and uncommitted changes are refused, as scripts/package.sh
# says. Installs what is missing, then
# cross-builds a release build of its own in build-win32-release
# (size-optimised, with debug information to split off, without the test
# suites; VORLANTH_WERROR=ON makes every warning an error, as CI builds
# it; JOBS=n sets its parallelism). Two unsigned builds of one commit give
# the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/release.sh
use_standard_modes
refuse_uncommitted_changes
[[ -z ${VORLANTH_GPG_KEY:-} ]] || require_release_key "$VORLANTH_GPG_KEY"
scripts/setup.sh
use_commit_time
signing=()
if authenticode_given; then
  key=$VORLANTH_SIGN_KEY
  [[ $key == pkcs11:* ]] || key=$(realpath "$key")
  signing=(-DVORLANTH_SIGN_CERT="$(realpath "$VORLANTH_SIGN_CERT")" -DVORLANTH_SIGN_KEY="$key"
    -DVORLANTH_SIGN_TSA="${VORLANTH_SIGN_TSA:-}"
    -DVORLANTH_SIGN_PKCS11_MODULE="${VORLANTH_SIGN_PKCS11_MODULE:-}")
else
  signing=(-DVORLANTH_SIGN_CERT= -DVORLANTH_SIGN_KEY= -DVORLANTH_SIGN_TSA= -DVORLANTH_SIGN_PKCS11_MODULE=)
  echo "unsigned: no VORLANTH_SIGN_CERT and VORLANTH_SIGN_KEY given, the Windows programs are not signed"
fi
cmake -S . -B build-win32-release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS=-g -DVORLANTH_BUILD_TESTS=OFF \
  -DVORLANTH_WINDOWS_RELEASE=ON \
  -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" "${signing[@]}" >/dev/null
cmake --build build-win32-release ${JOBS:+--parallel "$JOBS"} --target vorlanth_windows_release
version=$(build_version build-win32-release)
start_release "$version"
for file in "vorlanth-$version-win32.zip" "vorlanth-$version-setup.exe" \
  "vorlanth-$version-win32-debug.zip"; do
  cp "build-win32-release/release/$file" dist/
  echo "dist/$file"
done
write_build_record dist "$version"
write_checksums dist
sign_checksums dist
