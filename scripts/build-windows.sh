#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows programs for 32-bit
# Windows into build-win32/: vorlanth.exe and vorlanth-cli.exe, or the
# CMake targets given. JOBS=n sets the parallelism.
#
#   scripts/build-windows.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh

targets=("$@")
((${#targets[@]} > 0)) || targets=(vorlanth vorlanth-cli)
build_windows "${targets[@]}"
echo "built in build-win32: ${targets[*]}"
