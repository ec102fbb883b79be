# Sourced by the scripts that make the releases in dist/. JOBS=n sets the
# parallelism of their builds (default: ninja's).
#
# use_standard_modes sets the usual umask, whatever the builder's: every
# file and folder of a release gets the same modes, so that the packages
# are the same bytes, and the folders they install (some shared with other
# packages) are readable by every user.
use_standard_modes() {
  umask 022
}

# in_clone tells whether the sources are a git clone; if not, they are a
# source archive, and cmake/source-archive.txt says what `git archive`
# made it of (cmake/version.cmake refuses any other tree).
in_clone() { git rev-parse --verify -q HEAD >/dev/null 2>&1; }

# source_commit prints the full hash of the commit built, source_time its
# time (seconds since 1970).
source_commit() {
  if in_clone; then git rev-parse HEAD; else sed -n 's/^commit: //p' cmake/source-archive.txt; fi
}
source_time() {
  if in_clone; then git log -1 --format=%ct; else sed -n 's/^time: //p' cmake/source-archive.txt; fi
}

# use_commit_time exports SOURCE_DATE_EPOCH as the last commit's time
# (unless it is set already): every time inside a release is that one, so
# that two builds of one commit give the same bytes.
use_commit_time() {
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(source_time)}
  export SOURCE_DATE_EPOCH
}

# uncommitted_changes prints the changes a clone holds that are not
# committed (an archive holds none).
uncommitted_changes() {
  in_clone || return 0
  git status --porcelain --untracked-files=normal
}

# refuse_uncommitted_changes stops the script when the tree holds changes
# that are not committed (a release names its commit, which would not hold
# them), unless VORLANTH_ALLOW_DIRTY=1: then the release is built, and its
# version ends in "+dirty".
refuse_uncommitted_changes() {
  [[ -z $(uncommitted_changes) ]] && return 0
  if [[ ${VORLANTH_ALLOW_DIRTY:-0} == 1 ]]; then
    echo "warning: uncommitted changes are built in; the version says +dirty" >&2
    return 0
  fi
  git status --short >&2
  echo "refused: the tree has uncommitted changes (VORLANTH_ALLOW_DIRTY=1 builds them," \
    "as a version that ends in +dirty)" >&2
  exit 1
}

# build_version BUILD_DIR prints the version the build in BUILD_DIR makes.
build_version() {
  cat "$1/vorlanth-version.txt"
}

# release_files VERSION prints the names of the files of release VERSION in
# dist/, one a line, the checksums and their signature aside.
release_files() {
  printf '%s\n' "vorlanth_$1_amd64.deb" "vorlanth-dbgsym_$1_amd64.deb" "vorlanth-cli_$1_amd64.deb" \
    "vorlanth-cli-dbgsym_$1_amd64.deb" "vorlanth_$1.buildinfo" \
    "vorlanth-$1-win32.zip" "vorlanth-$1-setup.exe" "vorlanth-$1-win32-debug.zip" \
    "vorlanth-clocks-$1.tar.gz"
}

# start_release VERSION makes dist/ hold the release of VERSION only: every
# other file goes (another version's, whatever its name), with the
# checksums and their signature.
start_release() {
  local file
  mkdir -p dist
  for file in dist/* dist/.[!.]*; do
    [[ -e $file ]] || continue
    grep -qxF -- "${file#dist/}" < <(release_files "$1") || rm -rf -- "$file"
  done
}

# write_checksums DIR writes DIR/SHA256SUMS anew for every other file in
# DIR, as `sha256sum -c SHA256SUMS` checks them there.
write_checksums() {
  (cd "$1" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort |
    xargs -r sha256sum >SHA256SUMS)
}

# debian_build_flags prints, one a line, the CMake options that build with
# Debian's own build flags, hardening included, as the package is built.
debian_build_flags() {
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  echo "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)"
  # Release's own optimisation would come after Debian's and win.
  echo "-DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG"
  echo "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
}

# The signing keys, given by the owner (README.md, "Sign a release"):
#   VORLANTH_GPG_KEY     the gpg key (its fingerprint) that signs SHA256SUMS
#   VORLANTH_SIGN_CERT   the code-signing certificate (PEM, with its chain)
#   VORLANTH_SIGN_KEY    and its private key, for Authenticode: a PEM file
#                        (throwaway test keys), or the pkcs11: URI of the
#                        key on a token (hardware a CA hands out)
#   VORLANTH_SIGN_PKCS11_MODULE  the token's PKCS#11 library
#   VORLANTH_SIGN_TSA    the URL of the RFC 3161 time-stamping authority
#                        that dates the signatures
# Without them the release is built unsigned, and says so.
authenticode_given() { [[ -n ${VORLANTH_SIGN_CERT:-} && -n ${VORLANTH_SIGN_KEY:-} ]]; }

# signing_record prints what signs this release, for its build record.
signing_record() {
  if [[ -n ${VORLANTH_GPG_KEY:-} ]]; then
    echo " SHA256SUMS.asc: gpg key $(gpg_fingerprint "$VORLANTH_GPG_KEY")"
  else
    echo " SHA256SUMS: unsigned"
  fi
  if authenticode_given; then
    echo " Windows programs and installer: Authenticode, certificate" \
      "$(openssl x509 -in "$VORLANTH_SIGN_CERT" -noout -fingerprint -sha256 | sed 's/.*=//')," \
      "timestamp ${VORLANTH_SIGN_TSA:-none}"
  else
    echo " Windows programs and installer: unsigned"
  fi
}

# The fingerprint README.md publishes for the release key, and the one that
# stands for it until the owner's key exists.
published_release_key() {
  sed -n 's/^Release key fingerprint: `\([0-9A-F]*\)`.*/\1/p' README.md
}
readonly placeholder_release_key=0000000000000000000000000000000000000000

# gpg_fingerprint KEY prints the fingerprint of the gpg key KEY.
gpg_fingerprint() {
  gpg --with-colons --fingerprint "$1" | awk -F: '$1 == "fpr" { print $10; exit }'
}

# require_release_key KEY stops the script unless KEY is the release key
# README.md publishes (technicians check the signature against that one);
# while README.md holds the placeholder, it warns instead.
require_release_key() {
  local fingerprint published
  fingerprint=$(gpg_fingerprint "$1")
  published=$(published_release_key)
  if [[ $published == "$placeholder_release_key" ]]; then
    echo "WARNING: README.md publishes no release key yet (a placeholder): nobody can check" \
      "that $fingerprint is the developers'" >&2
  elif [[ $fingerprint != "$published" ]]; then
    echo "refused: the gpg key $fingerprint is not the release key README.md publishes," \
      "${published:-none}" >&2
    exit 1
  fi
}

# sign_checksums DIR signs DIR/SHA256SUMS with VORLANTH_GPG_KEY, when
# given, into DIR/SHA256SUMS.asc (detached, armoured): only with the
# release key README.md publishes.
sign_checksums() {
  rm -f "$1/SHA256SUMS.asc"
  if [[ -z ${VORLANTH_GPG_KEY:-} ]]; then
    echo "unsigned: no VORLANTH_GPG_KEY given, $1/SHA256SUMS is not signed"
    return 0
  fi
  require_release_key "$VORLANTH_GPG_KEY"
  gpg --batch --yes --local-user "$VORLANTH_GPG_KEY" --armor --detach-sign \
    --output "$1/SHA256SUMS.asc" "$1/SHA256SUMS"
  echo "signed: $1/SHA256SUMS.asc"
}

# package_versions PACKAGE... prints "name (= version)" of each installed one.
package_versions() {
  dpkg-query -W -f='${binary:Package} (= ${Version})\n' "$@" 2>/dev/null | LC_ALL=C sort -u
}

# owning_packages prints the Debian packages that hold the files read from
# its input, one path a line, each under the name Debian lists it by: on a
# merged /usr, /usr/bin/gzip is the /bin/gzip of its package, and the
# other way round.
owning_packages() {
  local paths
  paths=$(LC_ALL=C sort -u)
  { echo "$paths" && { xargs -r realpath -qe -- <<<"$paths" 2>/dev/null || true; }; } |
    awk '{ print } /^\/usr\/(s?bin|lib(32|64)?)\// { print substr($0, 5) }
      /^\/(s?bin|lib(32|64)?)\// { print "/usr" $0 }' | LC_ALL=C sort -u |
    { xargs -r dpkg-query -S 2>/dev/null || true; } | sed '/^diversion /d; s/: .*//' | tr ', ' '\n\n' |
    sed '/^$/d' | LC_ALL=C sort -u
}

# release_builds VERSION prints the build folders of this release: those of
# the release scripts that built VERSION.
release_builds() {
  local build
  for build in build-release build-win32-release; do
    [[ $(cat "$build/vorlanth-version.txt" 2>/dev/null) == "$1" ]] && echo "$build"
  done
  return 0
}

# build_compilers BUILD prints the compilers the compile database of BUILD
# names, one a line, as the build ran them.
build_compilers() {
  sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$1/compile_commands.json" | LC_ALL=C sort -u
}

# build_inputs BUILD prints, one a line, the files that made what BUILD
# built: the compilers with the programs they run and the runtime they
# link in, every header a compile read (ninja's record of them), every
# library a link named, and the tools the build found.
build_inputs() {
  local build=$1 compiler part
  while read -r compiler; do
    command -v "$compiler"
    # A resource compiler has no programs or runtime of its own to ask for.
    [[ $compiler == *windres ]] && continue
    for part in cc1plus as ld collect2; do "$compiler" -print-prog-name="$part"; done
    for part in libstdc++.a libstdc++.so libgcc.a libgcc_eh.a libc.so crt1.o libwinpthread.a \
      libssp.a libmingw32.a libmsvcrt.a; do
      "$compiler" -print-file-name="$part"
    done
  done < <(build_compilers "$build") | grep '^/'
  ninja -C "$build" -t deps | sed -n 's/^    \(\/.*\)/\1/p' | grep -v "^$PWD/"
  sed -n 's/^  LINK_LIBRARIES = //p' "$build/build.ninja" | tr ' ' '\n' | grep '^/'
  sed -n 's/^[A-Za-z0-9_]*:FILEPATH=\(\/.*\)/\1/p' "$build/CMakeCache.txt"
}

# release_tools BUILD prints the programs the release script of BUILD runs
# itself, around the build (those the build runs are in its CMake cache).
release_tools() {
  command -v cmake ninja
  [[ $1 != build-release ]] || command -v cpack dpkg-deb dpkg-shlibdeps objcopy xz
}

# build_packages VERSION prints the Debian packages that built release
# VERSION: what its builds' files and the release scripts' tools belong
# to (and osslsigncode, when it signs), nothing else.
build_packages() {
  local build
  {
    while read -r build; do build_inputs "$build" && release_tools "$build"; done < <(release_builds "$1")
    ! authenticode_given || command -v osslsigncode
    # A key on a token: the token's library.
    [[ -z ${VORLANTH_SIGN_PKCS11_MODULE:-} ]] || echo "$VORLANTH_SIGN_PKCS11_MODULE"
  } | owning_packages
}

# build_tools VERSION prints what the compilers of release VERSION and the
# release scripts' tools say they are, one a line.
build_tools() {
  local build compiler
  while read -r build; do
    while read -r compiler; do
      echo "$compiler: $("$compiler" --version 2>&1 | head -n 1)"
    done < <(build_compilers "$build")
  done < <(release_builds "$1") | LC_ALL=C sort -u
  echo "$(cmake --version | head -n 1)"
  echo "ninja $(ninja --version)"
  ! release_builds "$1" | grep -x build-win32-release >/dev/null || echo "NSIS $(makensis -VERSION)"
  ! authenticode_given || echo "$(osslsigncode --version 2>&1 | head -n 2 | tr -s '\n\t' '  ')"
}

# cross_built_sources VERSION prints, one a line as "expat (= 2.5.0-1)",
# the Debian source packages of the libraries that
# scripts/build-windows-libs.sh cross-built for the builds of release
# VERSION (their prefix, which no Debian package owns, records them).
cross_built_sources() {
  local build prefix
  while read -r build; do
    prefix=$(sed -n 's/^VORLANTH_MINGW_LIBS:PATH=//p' "$build/CMakeCache.txt")
    [[ -n $prefix ]] || continue
    sed 's/^\([^ ]*\) \(.*\)$/\1 (= \2)/' "$prefix/sources.txt"
  done < <(release_builds "$1") | LC_ALL=C sort -u
}

# write_build_record DIR VERSION writes DIR/vorlanth_VERSION.buildinfo, the
# release's build record, as Debian's .buildinfo keeps one: the commit,
# the compilers and tools and their versions, the Debian packages of what
# built the release (and the source packages of what was cross-built from
# them), the signing keys. Both release scripts write the
# record of the whole release, each of the builds made so far.
write_build_record() {
  local dir=$1 version=$2 changes=no used
  [[ -z $(uncommitted_changes) ]] || changes=yes
  {
    echo "Format: 1.0"
    echo "Source: vorlanth"
    echo "Version: $version"
    echo "Commit: $(source_commit)"
    echo "Uncommitted-Changes: $changes"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    echo "Commit-Date: $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
    echo "Build-Tools:"
    build_tools "$version" | sed 's/^/ /'
    echo "Signatures:"
    signing_record
    echo "Installed-Build-Depends:"
    mapfile -t used < <(build_packages "$version")
    package_versions "${used[@]}" | sed 's/^/ /; $!s/$/,/'
    local sources
    sources=$(cross_built_sources "$version")
    if [[ -n $sources ]]; then
      echo "Cross-Built-Sources:"
      sed 's/^/ /; $!s/$/,/' <<<"$sources"
    fi
  } >"$dir/vorlanth_$version.buildinfo"
  echo "built: $dir/vorlanth_$version.buildinfo"
}
