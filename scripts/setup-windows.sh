#!/usr/bin/env bash
# Installs what the 32-bit Windows build and its tests need on Debian 12:
# the mingw-w64 cross compiler for i686, 32-bit Wine to run the results and
# NSIS and zip for the installer and the portable zip, osslsigncode to sign
# the programs and the installer (with OpenSSL's PKCS#11 engine, for a key
# on a token; SoftHSM and opensc's pkcs11-tool make one for its test),
# Debian's zlib for mingw-w64 and, cross-built from Debian's sources, the
# workbook libraries Debian has no mingw-w64 build of
# (scripts/build-windows-libs.sh: apt-get source, then CMake and Ninja,
# which this installs first). Safe to run again: it only calls apt
# when something is missing, and builds only what is not built yet.
set -euo pipefail

packages=(
  g++-mingw-w64-i686 mingw-w64-i686-dev libz-mingw-w64-dev
  wine wine32:i386
  nsis zip osslsigncode
  libengine-pkcs11-openssl softhsm2 opensc
  dpkg-dev cmake ninja-build
)

# --list prints the packages, one a line, and installs nothing.
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

source "$(dirname "$0")/lib/packages.sh"
# Wine's 32-bit half lives in Debian's i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
install_missing_packages "${packages[@]}"
"$(dirname "$0")/build-windows-libs.sh"
