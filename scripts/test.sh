#!/usr/bin/env bash
# Builds Velmora and runs the whole test suite under ctest, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
echo "test: running ctest"
cd build
ctest --output-on-failure -j2
