#!/usr/bin/env bash
# Cross-builds the libraries the 32-bit Windows build links and Debian ships
# no mingw-w64 build of (libxlsxwriter, minizip and expat, for workbooks),
# from Debian's own source packages with Debian's patches, as static
# libraries into one prefix the Windows build's toolchain file looks in:
#
#   ${VORLANTH_MINGW_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlanth/mingw-i686-libs}
#
# Its sources.txt names each source package and its version, a line each
# ("expat 2.5.0-1+deb12u1"), for the release's build record. Quick when
# the prefix holds the versions Debian offers: it builds only when one
# differs. Sources come through apt-get source, from deb-src entries it
# adds for Debian 12 when there are none.
#
#   scripts/build-windows-libs.sh           build what is missing or old
#   scripts/build-windows-libs.sh --prefix  print the prefix, build nothing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${VORLANTH_MINGW_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlanth/mingw-i686-libs}
if [[ ${1:-} == --prefix ]]; then
  echo "$prefix"
  exit 0
fi

source "$root/scripts/lib/packages.sh"
readonly triplet=i686-w64-mingw32
# The source package of each library, in the order they build: minizip and
# expat before libxlsxwriter, which is built on that minizip.
readonly sources=(expat minizip libxlsxwriter)

# Debian's deb-src entries for the suites the binary packages come from,
# unless apt already knows a source package.
add_source_entries() {
  if [[ $(apt-cache showsrc "${sources[0]}" 2>/dev/null) == *Package:* ]]; then
    return 0
  fi
  echo "Adding Debian 12's source entries (/etc/apt/sources.list.d/vorlanth-sources.sources)"
  as_root tee /etc/apt/sources.list.d/vorlanth-sources.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update -qq
}

# source_version PACKAGE prints the version of the source package that
# apt-get source would fetch now.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/^'[^']*' $1_\(.*\)\.dsc .*/\1/p" | sed 's/^[0-9]*%3a//'
}

# wanted_sources prints what sources.txt says once everything is built.
wanted_sources() {
  local package
  for package in "${sources[@]}"; do echo "$package $(source_version "$package")"; done
}

# fetch PACKAGE VERSION unpacks the source package into the current folder
# (Debian's patches applied) and prints the folder it made.
fetch() {
  # As root, apt would fetch as its own user, who may not write here.
  apt-get source -qq -o APT::Sandbox::User=root --only-source "$1=$2" >/dev/null
  find . -mindepth 1 -maxdepth 1 -type d -name "$1-*" -print -quit
}

# quietly COMMAND... runs COMMAND with its output kept back, shown only
# when it fails.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# The toolchain the project's Windows build uses, for the libraries' own
# CMake builds.
cmake_static() {
  local source=$1
  shift
  quietly cmake -S "$source" -B "$source/build-win32" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DVORLANTH_MINGW_LIBS="$prefix" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  quietly cmake --build "$source/build-win32" ${JOBS:+--parallel "$JOBS"}
  quietly cmake --install "$source/build-win32"
}

# Debian builds expat with its configure, which defines XML_DTD and XML_NS
# as 1, and its patches test that value; CMake's template only names them.
build_expat() {
  sed -i 's/^#cmakedefine \(XML_DTD\|XML_NS\)$/#cmakedefine \1 1/' "$1/expat/expat_config.h.cmake"
  cmake_static "$1/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF \
    -DEXPAT_BUILD_PKGCONFIG=OFF
}

# minizip's own build is automake's; its few files are compiled as
# Debian's build does, with Windows' file functions (iowin32) beside them.
build_minizip() {
  local source=$1 file objects=()
  mkdir -p "$source/build-win32" "$prefix/include/minizip" "$prefix/lib"
  for file in ioapi mztools unzip zip iowin32; do
    quietly "$triplet-gcc-posix" -Os -fstack-protector-strong "$CFLAGS" -D_LARGEFILE64_SOURCE=1 \
      -I"$source" -c "$source/$file.c" -o "$source/build-win32/$file.o"
    objects+=("$source/build-win32/$file.o")
  done
  rm -f "$prefix/lib/libminizip.a"
  "$triplet-ar" rcs "$prefix/lib/libminizip.a" "${objects[@]}"
  cp "$source"/{crypt,ioapi,mztools,unzip,zip,iowin32}.h "$prefix/include/minizip/"
}

# libxlsxwriter treats mingw-w64 as a POSIX system and opens its files by
# their bytes, in the ANSI code page; undone, it opens them as on Windows,
# its UTF-8 names as UTF-16 through minizip's wide file functions.
# Its search for minizip reads zlib's version from beside minizip's headers,
# where a system's zlib is and this prefix's is not. zlib is Debian's
# static one.
build_libxlsxwriter() {
  sed -i '/^#ifdef __MINGW32__$/,/^#endif$/d' "$1/src/packager.c" "$1/src/utility.c"
  sed -i 's|"${MINIZIP_INCLUDE_DIRS}/zlib.h"|"${ZLIB_INCLUDE_DIRS}/zlib.h"|' "$1/cmake/FindMINIZIP.cmake"
  cmake_static "$1" -DZLIB_LIBRARY="/usr/$triplet/lib/libz.a" -DUSE_SYSTEM_MINIZIP=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    -DUSE_STATIC_MSVC_RUNTIME=OFF -DCMAKE_PREFIX_PATH="$prefix"
}

# Builds of other checkouts share the prefix: one builds it at a time, and
# the others find it built.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
add_source_entries
wanted=$(wanted_sources)
if grep -q ' $' <<<"$wanted"; then
  echo "apt offers no source package of one of: ${sources[*]}" >&2
  exit 1
fi
if [[ $(cat "$prefix/sources.txt" 2>/dev/null) == "$wanted" ]]; then
  exit 0
fi

echo "Cross-building for 32-bit Windows into $prefix: $(tr '\n' ',' <<<"$wanted" | sed 's/,$//;s/,/, /g')"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"
cd "$work"
# The libraries hold their source files' names (in their error messages):
# named from the source folder, so that the programs hold no path of this
# machine's and two builds give the same bytes.
export CFLAGS="-ffile-prefix-map=$work=."
while read -r package version; do
  "build_$package" "$work/$(fetch "$package" "$version")"
done <<<"$wanted"
echo "$wanted" >"$prefix/sources.txt"
