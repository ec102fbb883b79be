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
  libcli11-dev nlohmann-json3-dev libssl-dev
  libxlsxwriter-dev libminizip-dev libexpat1-dev zlib1g-dev
  libreoffice-calc-nogui
  iproute2 util-linux strace
  xvfb xdotool x11-apps x11-utils imagemagick openbox
  dbus at-spi2-core python3-pyatspi orca speech-dispatcher
  librsvg2-bin icoutils
  file dpkg-dev lintian desktop-file-utils appstream debootstrap
  gnupg openssl
  ansible-core
  chrony
  prometheus-node-exporter
  systemd icinga2-bin
  linux-perf
  fonts-arphic-ukai fonts-arphic-uming fonts-wqy-microhei
)

# --list prints the packages (with the Windows build's), one a line, and
# installs nothing: the release's build record names their versions.
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${packages[@]}"
  exec "$(dirname "$0")/setup-windows.sh" --list
fi

source "$(dirname "$0")/lib/packages.sh"
# The 32-bit Windows build's cross compiler and Wine first, then the rest.
"$(dirname "$0")/setup-windows.sh"
install_missing_packages "${packages[@]}"
