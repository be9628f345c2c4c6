#!/usr/bin/env bash
# Builds Velmora and starts it; the build places a sample Translate folder beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
echo "run: build/bin/velmora"
exec build/bin/velmora "$@"
