#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in game server on a free loopback port with a data
# folder of its own, plays the game against it (headless unless told --window) and stops the server after.
# Usage: scripts/run.sh [orbalt arguments]   (default: --auto --exit-at game; --window to play in a window)
# The server's and the client's data stay in build/run (ORBALT_RUN_DIR), so the next run is the same player.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
run_dir="${ORBALT_RUN_DIR:-build/run}"
mkdir -p "$run_dir/server" "$run_dir/client"

build/default/tools/server/orbalt-server --port 0 --data-dir "$run_dir/server" >"$run_dir/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$run_dir/server.log" | head -n 1 || true)
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$run_dir/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "run: the server did not start" >&2; cat "$run_dir/server.log" >&2; exit 1; }
echo "run: stand-in game server at $url" >&2

args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--auto --exit-at game)
build/default/src/app/orbalt --server "$url" --data-dir "$run_dir/client" "${args[@]}"
