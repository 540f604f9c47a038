#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test (unit and end-to-end) through CTest,
# then (default preset) a short soak.
# Usage: scripts/test.sh [preset]   (default: "default"; "asan" for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
# A short soak: a few stage attempts of the game playing itself against the stand-in server.
if [ "$preset" = default ]; then ORBALT_SOAK_NO_BUILD=1 scripts/soak.sh 4; fi
