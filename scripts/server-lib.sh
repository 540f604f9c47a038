# Sourced by the run scripts: start_server DATA_DIR LOG [SERVER ARGS...] starts orbalt-server on a free
# loopback port, sets server_url to its address and server_pid to its process, and stops it when the
# script exits.
# A headless client's clock runs far ahead of the server's, so its runs pass headless_server_args.
headless_server_args=(--cool-down-rate 0)
start_server() {
  local data_dir="$1" log="$2"
  shift 2
  build/default/tools/server/orbalt-server --port 0 --data-dir "$data_dir" "$@" >"$log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
  server_url=""
  for _ in $(seq 1 100); do
    server_url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$log" | head -n 1 || true)
    [ -n "$server_url" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$log" >&2; return 1; }
    sleep 0.1
  done
  echo "the server did not start" >&2
  cat "$log" >&2
  return 1
}
