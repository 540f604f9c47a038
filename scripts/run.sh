#!/usr/bin/env bash
# Installs what is missing, builds and runs the game headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/src/app/orbalt "$@"
