#!/usr/bin/env bash
# Installs what the 32-bit Windows build and its tests need on Debian 12:
# the mingw-w64 cross compiler for i686, 32-bit Wine to run the results and
# NSIS and zip for the installer and the portable zip.
# Safe to run again: it only calls apt when something is missing.
set -euo pipefail

packages=(
  g++-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386
  nsis zip
)

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

# Wine's 32-bit half lives in Debian's i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
