#!/usr/bin/env bash
# CI's release checks, on the last commit:
#   - the releases are reproducible: two clean clones, built one after the
#     other with scripts/package.sh and scripts/windows-release.sh, the
#     second under umask 077 and another time zone, give the same files in
#     dist/, byte for byte;
#   - dist/SHA256SUMS covers every file there and matches;
#   - the version: every file and program names the one git gives for the
#     commit, and the commit; a tree with uncommitted changes is refused,
#     or, when allowed, builds a version that says +dirty;
#   - the build record names the commit, the tools and the packages;
#   - the signing step: with a key and a certificate made for this run
#     only (the Authenticode key on a SoftHSM token), SHA256SUMS.asc and
#     the Authenticode signatures of the programs and the installer
#     verify, and dist/ holds that one release only; the scripts refuse a
#     gpg key README.md does not publish, and warn while it publishes a
#     placeholder;
#   - the Debian package, as the second clone built it, passes its checks
#     (scripts/check-package.sh, lintian among them), and
#     the licences of the code compiled into the programs travel with the
#     package (its copyright file) and the zip;
#   - the Release builds of both targets, tests and benchmarks included,
#     give no warning (every warning is an error here).
# It warns while the identity (cmake/identity.cmake) is a placeholder. The
# first clone's unsigned dist/ is copied to dist/ here. JOBS=n sets the
# parallelism of the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

export VORLANTH_WERROR=ON
work=$(mktemp -d)
trap 'GNUPGHOME=$work/gnupg gpgconf --kill gpg-agent 2>/dev/null; rm -rf "$work"' EXIT
failed() {
  echo "FAILED: $*" >&2
  exit 1
}

# build_releases CLONE UMASK TZ clones and builds both releases under
# UMASK and in the time zone TZ.
build_releases() {
  local clone=$1
  echo "== the releases from a clean clone in $work/$clone (umask $2, TZ=$3)"
  (umask "$2" && export TZ=$3 && git clone -q --no-hardlinks "$PWD" "$work/$clone" &&
    cd "$work/$clone" && scripts/package.sh && scripts/windows-release.sh) >"$work/$clone.log" 2>&1 ||
    { tail -n 30 "$work/$clone.log" >&2; failed "the releases of $clone did not build"; }
}
# Another folder, another name of it, another umask and time zone: nothing
# of the path, the builder's umask or the local time may get in.
build_releases first 022 UTC
build_releases second-clone 077 KIRI-14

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

echo "== the version and the commit"
source scripts/lib/release.sh
commit=$(git rev-parse HEAD)
version=$(sed -n 's/^Version: //p' "$first"/vorlanth_*.buildinfo)
project_version=$(sed -n 's/^project(Vorlanth VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
count=$(git rev-list --count HEAD)
if tag=$(git describe --tags --exact-match --match 'v[0-9]*' 2>/dev/null); then
  [[ $version == "${tag#v}" ]] || failed "the commit of tag $tag builds version $version"
else
  [[ $version == *"git"*".$count.$(git rev-parse --short=7 HEAD)" ]] ||
    failed "version $version does not name the commit $(git rev-parse --short=7 HEAD), the $count-th"
  # Before the release project() names, or after the tag of it.
  if released=$(git describe --tags --abbrev=0 --match 'v[0-9]*' 2>/dev/null) &&
    [[ ${released#v} == "$project_version" ]]; then
    dpkg --compare-versions "$version" gt "$project_version" ||
      failed "version $version does not sort after the release $project_version"
  else
    dpkg --compare-versions "$version" lt "$project_version" ||
      failed "version $version does not sort before the release $project_version it leads to"
  fi
fi
# The Windows programs' four numbers, which order them for the installer.
quad=$(cmake -DSOURCE="$PWD" -P cmake/print-version.cmake | sed -n 2p)
mapfile -t expected_files < <({ release_files "$version"; echo SHA256SUMS; } | sort)
expected_files=$(printf '%s\n' "${expected_files[@]}")
[[ $(ls "$first" | sort) == "$expected_files" ]] || failed "dist/ holds $(ls "$first"), not one release"
for package in vorlanth vorlanth-cli; do
  [[ $(dpkg-deb -f "$first/${package}_${version}_amd64.deb" Version) == "$version" ]] ||
    failed "the version of $package is not $version"
  dpkg-deb -x "$first/${package}_${version}_amd64.deb" "$work/installed"
done
# A snapshot's changelog starts with its own entry, as dch --snapshot writes one.
for package in vorlanth vorlanth-cli; do
  head=$(gunzip -c "$work/installed/usr/share/doc/$package/changelog.gz" | head -n 3)
  if [[ -z ${tag:-} ]]; then
    [[ $head == "vorlanth ($version) UNRELEASED; urgency=medium"$'\n\n'"  ** SNAPSHOT build @$commit **" ]] ||
      failed "the changelog of $package does not start with the snapshot $version: $head"
  else
    [[ $head == "vorlanth ($version) "* ]] || failed "the changelog of $package does not start with $version"
  fi
done
for program in vorlanth-cli vorlanth-modsim; do
  said=$("$work/installed/usr/bin/$program" --version)
  [[ $said == "$program $version (commit $commit)" ]] || failed "$program --version says: $said"
done
said=$(QT_QPA_PLATFORM=offscreen "$work/installed/usr/bin/vorlanth" --version)
[[ $said == "Vorlanth $version (commit $commit)" ]] || failed "vorlanth --version says: $said"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$first/vorlanth-$version-win32.zip")
for program in "$work"/zip/*/*.exe; do
  i686-w64-mingw32-windres -i "$program" -O rc -o "$work/resources.rc"
  grep -qF "VALUE \"Comments\", \"commit $commit\"" "$work/resources.rc" ||
    failed "$(basename "$program") does not name the commit"
  [[ $(sed -n 's/^ *FILEVERSION //p' "$work/resources.rc" | tr -d ' ' | tr ',' .) == "$quad" ]] ||
    failed "$(basename "$program")'s file version is not $quad: $(grep FILEVERSION "$work/resources.rc")"
done
echo "version $version, commit $commit, in the files' names, the package and the programs"

echo "== uncommitted changes"
echo "# a change" >>"$work/first/README.md"
(cd "$work/first" && scripts/package.sh) >"$work/dirty.log" 2>&1 &&
  failed "scripts/package.sh built a tree with uncommitted changes"
grep -q '^refused: the tree has uncommitted changes' "$work/dirty.log" ||
  failed "scripts/package.sh did not say why it refused: $(tail -n 3 "$work/dirty.log")"
cmake -S "$work/first" -B "$work/dirty-build" -G Ninja >/dev/null
[[ $(cat "$work/dirty-build/vorlanth-version.txt") == "$version+dirty" ]] ||
  failed "a tree with uncommitted changes builds version $(cat "$work/dirty-build/vorlanth-version.txt")"
git -C "$work/first" checkout -q README.md
echo "refused, and allowed it builds $version+dirty"

echo "== a source archive of a commit that is not a release"
mkdir "$work/archive"
git archive HEAD | tar -x -C "$work/archive"
if [[ -z ${tag:-} ]]; then
  (cd "$work/archive" && scripts/package.sh) >"$work/archive.log" 2>&1 &&
    failed "scripts/package.sh built a source archive of a snapshot"
  # CMake wraps its messages: the words, whatever the lines.
  tr -s ' \n' '  ' <"$work/archive.log" |
    grep "This source archive is of commit $commit, which is not the release" >/dev/null ||
    failed "scripts/package.sh did not say why it refused the archive: $(tail -n 5 "$work/archive.log")"
  echo "refused, saying how a release is built"
fi

echo "== the build record"
record=$first/vorlanth_$version.buildinfo
for field in "Commit: $commit" "Uncommitted-Changes: no" " cmake version " " NSIS v3" \
  " SHA256SUMS: unsigned" " cmake (= " " qt6-base-dev:amd64 (= " " libc6-dev:amd64 (= " \
  " libstdc++-12-dev:amd64 (= " " binutils (= " " binutils-mingw-w64-i686 (= " \
  " g++-mingw-w64-i686-posix (= " " mingw-w64-i686-dev (= " " nsis (= " " dpkg (= " \
  " xz-utils (= " " gzip (= " " libz-mingw-w64-dev (= " " libxlsxwriter (= " " minizip (= " \
  " expat (= "; do
  grep -qF -- "$field" "$record" || failed "the build record has no \"$field\""
done
# Each compiler of the compile databases, with what it says it is and its
# package; nothing the builds did not use.
for build in build-release build-win32-release; do
  while read -r compiler; do
    grep -qxF " $compiler: $("$compiler" --version 2>&1 | head -n 1)" "$record" ||
      failed "the build record does not name $compiler as it says it is"
    package=$(command -v "$compiler" | owning_packages | sed -n 1p)
    grep -qF " $package (= " "$record" || failed "the build record has no $package, of $compiler"
  done < <(cd "$work/first" && build_compilers "$build")
done
for unused in g++-mingw-w64-i686-win32 clang lintian xvfb osslsigncode; do
  ! grep -qE "^ $unused(:[a-z0-9]+)? \(= " "$record" || failed "the build record names $unused, which built nothing"
done
echo "$(wc -l <"$record") lines: the commit, the compilers, the tools and their packages"

rm -rf dist
cp -r "$first" dist
echo "== the checks of the package the second clone built under umask 077"
scripts/check-package.sh "$second/vorlanth_${version}_amd64.deb" || failed "the package's checks"

echo "== the signing step, with a key and a certificate made for this run"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --pinentry-mode loopback --passphrase '' --quick-generate-key "Vorlanth release check <check@localhost>" \
  rsa3072 sign 1d 2>/dev/null
gpg_key=$(gpg --with-colons --fingerprint check@localhost | awk -F: '$1 == "fpr" { print $10; exit }')
openssl req -x509 -newkey rsa:3072 -nodes -days 1 -subj "/CN=Vorlanth release check" \
  -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=codeSigning \
  -keyout "$work/sign-key.pem" -out "$work/sign-cert.pem" 2>/dev/null
# The Authenticode key on a PKCS#11 token, as a CA hands one out: SoftHSM's.
pkcs11_module=/usr/lib/softhsm/libsofthsm2.so
export SOFTHSM2_CONF=$work/softhsm2.conf
mkdir "$work/tokens"
echo "directories.tokendir = $work/tokens" >"$SOFTHSM2_CONF"
softhsm2-util --init-token --free --label vorlanth-check --so-pin 87654321 --pin 1234 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/sign-key.pem" -outform DER -out "$work/sign-key.der"
pkcs11-tool --module "$pkcs11_module" --token-label vorlanth-check --login --pin 1234 \
  --write-object "$work/sign-key.der" --type privkey --id 01 --label signing >/dev/null 2>&1 ||
  failed "the signing key did not go onto the token"
rm "$work/sign-key.der" "$work/sign-key.pem"
# The release key README.md publishes is this run's key in this clone.
published=$(cd "$work/first" && published_release_key)
if [[ $published != "$placeholder_release_key" ]]; then
  sed -i "s/^Release key fingerprint: \`$published\`/Release key fingerprint: \`$gpg_key\`/" \
    "$work/first/README.md"
  git -C "$work/first" -c user.name=check -c user.email=check@localhost commit -qam "this run's key"
fi
# Stale files of other versions, which dist/ must not keep: one older, one
# whose version starts with this one's.
touch "$work/first/dist/vorlanth-0.0.9-setup.exe" "$work/first/dist/vorlanth_${version}.1_amd64.deb"
(cd "$work/first" && export VORLANTH_GPG_KEY=$gpg_key VORLANTH_SIGN_CERT=$work/sign-cert.pem \
  VORLANTH_SIGN_KEY="pkcs11:token=vorlanth-check;object=signing;type=private;pin-value=1234" \
  VORLANTH_SIGN_PKCS11_MODULE=$pkcs11_module && scripts/package.sh && scripts/windows-release.sh) \
  >"$work/signed.log" 2>&1 || { tail -n 30 "$work/signed.log" >&2; failed "the signed release did not build"; }
signed=$work/first/dist
[[ $published != "$placeholder_release_key" ]] ||
  grep -q "^WARNING: README.md publishes no release key yet" "$work/signed.log" ||
  failed "the release was signed with the placeholder in README.md and no warning"
version=$(sed -n 's/^Version: //p' "$signed"/vorlanth_*.buildinfo)
mapfile -t expected_files < <({ release_files "$version"; echo SHA256SUMS; } | sort)
expected_files=$(printf '%s\n' "${expected_files[@]}")
[[ $(ls "$signed" | sort) == "$(printf '%s\n' $expected_files SHA256SUMS.asc | sort)" ]] ||
  failed "the signed dist/ holds $(ls "$signed")"
gpg --batch --verify "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS" 2>"$work/gpg.log" &&
  grep -q "Good signature" "$work/gpg.log" || failed "SHA256SUMS.asc does not verify: $(cat "$work/gpg.log")"
(cd "$signed" && sha256sum --strict --quiet -c SHA256SUMS) || failed "the signed SHA256SUMS does not match"
mkdir "$work/signed-zip"
(cd "$work/signed-zip" && cmake -E tar xf "$signed/vorlanth-$version-win32.zip")
for file in "$signed/vorlanth-$version-setup.exe" "$work"/signed-zip/*/*.exe; do
  osslsigncode verify -CAfile "$work/sign-cert.pem" -in "$file" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log" >&2; failed "the Authenticode signature of $(basename "$file") does not verify"; }
  echo "$(basename "$file"): signed, verified"
done
grep -qF " SHA256SUMS.asc: gpg key $gpg_key" "$signed/vorlanth_$version.buildinfo" ||
  failed "the signed release's build record does not name its gpg key"
echo "SHA256SUMS.asc: good signature"
# With another key than the one README.md publishes, nothing is signed.
sed -i "s/^Release key fingerprint: \`[0-9A-F]*\`/Release key fingerprint: \`${gpg_key//?/F}\`/" \
  "$work/first/README.md"
(cd "$work/first" && VORLANTH_GPG_KEY=$gpg_key && source scripts/lib/release.sh && sign_checksums dist) \
  >"$work/other-key.log" 2>&1 && failed "SHA256SUMS was signed with a key README.md does not publish"
grep -q "^refused: the gpg key $gpg_key is not the release key README.md publishes" "$work/other-key.log" ||
  failed "signing with another key was not refused as such: $(cat "$work/other-key.log")"
git -C "$work/first" checkout -q README.md
echo "a key README.md does not publish: refused"

echo "== the third-party notices in the package and the zip"
dpkg-deb --fsys-tarfile dist/vorlanth_*_amd64.deb | tar -xO ./usr/share/doc/vorlanth/copyright \
  >"$work/copyright"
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
mapfile -t debian_flags < <(debian_build_flags)
cmake -S . -B build-release-check -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANTH_WERROR=ON \
  "${debian_flags[@]}" >/dev/null
cmake --build build-release-check ${JOBS:+--parallel "$JOBS"}
# Debian's flags as dpkg-buildflags gives them: no optimisation of CMake's
# own after them.
optimisations=$(grep -o ' -O[0-9s]* ' build-release-check/compile_commands.json | sort -u | tr -d ' ')
[[ $optimisations == -O2 ]] || failed "the Release build compiles with $optimisations, not Debian's -O2"
cmake -S . -B build-win32-release-check -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORLANTH_WERROR=ON -DVORLANTH_BUILD_TESTS=OFF >/dev/null
cmake --build build-win32-release-check ${JOBS:+--parallel "$JOBS"}

if grep -qx 'placeholder: ON' build-release-check/vorlanth-identity.txt; then
  echo "WARNING: the identity in cmake/identity.cmake is a placeholder, not for a real release:" >&2
  grep -v '^placeholder' build-release-check/vorlanth-identity.txt | sed 's/^/WARNING:   /' >&2
fi
[[ $(published_release_key) != "$placeholder_release_key" ]] ||
  echo "WARNING: README.md publishes no release key fingerprint yet (a placeholder)" >&2
echo "Releases reproducible and checked, Release builds without warnings: $(ls dist | tr '\n' ' ')"
