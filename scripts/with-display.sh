#!/usr/bin/env bash
# Runs a command with an X display: the one in $DISPLAY when it answers, else a private Xvfb of its own
# (1280x720, 24-bit) that goes away with the command. The window tests run through this, so they pass
# alike on a desktop and on a machine with no display (CI).
# Usage: scripts/with-display.sh COMMAND [ARGS...]
set -euo pipefail
display_up() {
  case "${DISPLAY:-}" in
    "") return 1 ;;
    :*) local n="${DISPLAY#:}"; [ -S "/tmp/.X11-unix/X${n%%.*}" ] ;;
    *) return 0 ;;  # a remote display: taken as it is
  esac
}
if display_up; then
  exec "$@"
fi
command -v Xvfb >/dev/null || { echo "with-display: Xvfb is missing (scripts/deps.sh installs xvfb)" >&2; exit 1; }
# Xvfb picks a free display number itself and writes it to the descriptor: no race with other servers.
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
display=""
read -r -t 20 display <"$fifo_dir/display" || true
if [ -z "$display" ]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
"$@"
