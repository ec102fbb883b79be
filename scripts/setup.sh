#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12. Safe to run
# again: it only calls apt when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  clang-format clang-tidy
  qt6-base-dev
  libcli11-dev nlohmann-json3-dev
  iproute2 util-linux
  xvfb xdotool x11-apps x11-utils imagemagick openbox
  librsvg2-bin icoutils
  file dpkg-dev lintian desktop-file-utils appstream debootstrap
  fonts-arphic-ukai fonts-arphic-uming fonts-wqy-microhei
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# --- 32-bit Windows build: cross compiler and Wine -------------------------
"$(dirname "$0")/setup-windows.sh"
# ---------------------------------------------------------------------------

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
