#!/usr/bin/env bash
# Installs what is missing and builds the Linux programs: the window
# build/src/ui/qt/vorlanth, the command line build/src/cli/vorlanth-cli and
# the module simulator build/tools/modsim/modsim. JOBS=n sets the
# parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh
build_program
echo "built: $PROGRAM $CLI $MODSIM"
