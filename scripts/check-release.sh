#!/usr/bin/env bash
# CI's release checks, on the last commit:
#   - the releases are reproducible: two clean clones, built one after the
#     other with scripts/package.sh and scripts/windows-release.sh, give
#     the same files in dist/, byte for byte;
#   - dist/SHA256SUMS covers every file there and matches;
#   - the Debian package passes its checks (scripts/check-package.sh), and
#     the licences of the code compiled into the programs travel with the
#     package (its copyright file) and the zip;
#   - the Release builds of both targets, tests and benchmarks included,
#     give no warning (every warning is an error here).
# The first clone's dist/ is copied to dist/ here.
set -euo pipefail
cd "$(dirname "$0")/.."

export VORLANTH_WERROR=ON
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed() {
  echo "FAILED: $*" >&2
  exit 1
}

# Another folder, another name of it: nothing of the path may get in.
for clone in first second-clone; do
  echo "== the releases from a clean clone in $work/$clone"
  git clone -q --no-hardlinks "$PWD" "$work/$clone"
  (cd "$work/$clone" && scripts/package.sh && scripts/windows-release.sh) >"$work/$clone.log" 2>&1 ||
    { tail -n 30 "$work/$clone.log" >&2; failed "the releases of $clone did not build"; }
done

echo "== the two clones' releases, byte for byte"
first=$work/first/dist second=$work/second-clone/dist
[[ $(ls "$first") == "$(ls "$second")" ]] ||
  failed "the clones made different files: $(ls "$first") / $(ls "$second")"
for file in "$first"/*; do
  cmp -s "$file" "$second/$(basename "$file")" || failed "$(basename "$file") differs between the clones"
  echo "$(basename "$file"): the same"
done

echo "== dist/SHA256SUMS"
(cd "$first" && sha256sum --strict -c SHA256SUMS) || failed "SHA256SUMS does not match"
listed=$(awk '{ print $2 }' "$first/SHA256SUMS" | sort)
held=$(ls "$first" | grep -vx SHA256SUMS | sort)
[[ $listed == "$held" ]] || failed "SHA256SUMS lists $listed, dist/ holds $held"

rm -rf dist
cp -r "$first" dist
scripts/check-package.sh

echo "== the third-party notices in the package and the zip"
dpkg-deb --fsys-tarfile dist/vorlanth_*_amd64.deb | tar -xO ./usr/share/doc/vorlanth/copyright \
  >"$work/copyright"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$OLDPWD"/dist/vorlanth-*-win32.zip)
cat "$work"/zip/*/THIRD-PARTY-NOTICES.txt >"$work/notices"
for licence in 'University of Cincinnati' 'Niels Lohmann'; do
  grep -qF "$licence" "$work/copyright" || failed "the package's copyright does not name $licence"
done
for licence in 'University of Cincinnati' 'Niels Lohmann' 'mingw-w64 project' 'Lockless Inc.' \
  'GCC RUNTIME LIBRARY EXCEPTION'; do
  grep -qF "$licence" "$work/notices" || failed "the zip's notices do not name $licence"
done
echo "the package's copyright and the zip's THIRD-PARTY-NOTICES.txt hold them"

# Everything in Release, warnings as errors; the Windows test suites are
# built and run by scripts/test.sh.
echo "== the Release builds of everything without a warning"
source scripts/lib/release.sh
mapfile -t debian_flags < <(debian_build_flags)
cmake -S . -B build-release-check -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANTH_WERROR=ON \
  "${debian_flags[@]}" >/dev/null
cmake --build build-release-check
cmake -S . -B build-win32-release-check -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORLANTH_WERROR=ON -DVORLANTH_BUILD_TESTS=OFF >/dev/null
cmake --build build-win32-release-check
echo "Releases reproducible and checked, Release builds without warnings: $(ls dist | tr '\n' ' ')"
