#!/usr/bin/env bash
# Installs what is missing and builds the program: build/src/ui/qt/vorlanth.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/private_network.sh
build_program
echo "built: $PROGRAM"
