#!/usr/bin/env bash
# Takes the README's pictures of the game in a window (title, a wave, the boss, each side menu, each menu
# popup, a result and the result screens) into docs/: the window tests that walk those screens write what
# they draw there. Needs a build (scripts/test.sh or cmake --build --preset default).
# Usage: scripts/screenshots.sh [folder]   (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
mkdir -p "$out"
ORBALT_SHOTS_DIR="$(cd "$out" && pwd)" scripts/with-display.sh build/default/tests/test_window \
  --gtest_filter='Screens.*:UnitsInWindow.*:ResultTexts.*'
ls "$out"/*.png
