#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in game server on a free loopback port with a data
# folder of its own, plays the game against it (headless unless told --window) and stops the server after.
# Usage: scripts/run.sh [orbalt arguments]   (default: --auto --seed 1 --exit-at stage:3, the first stages
# of the first theme; --window to play in a window)
# The server's and the client's data stay in build/run (ORBALT_RUN_DIR), so the next run is the same player.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
run_dir="${ORBALT_RUN_DIR:-build/run}"
mkdir -p "$run_dir/server" "$run_dir/client"
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--auto --seed 1 --exit-at stage:3)
source scripts/server-lib.sh
server_args=("${headless_server_args[@]}")
for a in "${args[@]}"; do [ "$a" = --window ] && server_args=(); done  # a window runs on the real clock
start_server "$run_dir/server" "$run_dir/server.log" "${server_args[@]}"
echo "run: stand-in game server at $server_url" >&2

build/default/src/app/orbalt --server "$server_url" --data-dir "$run_dir/client" "${args[@]}"
