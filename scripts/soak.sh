#!/usr/bin/env bash
# Plays many stage attempts, cleared and failed alike (1,000 by default), headless against a fresh stand-in
# server with a fixed seed, printing resident memory, live pooled objects and live scene objects every 50
# attempts (every attempt in a run of fewer than 50). Fails when any of them at the end is more than 10 %
# above its value at attempt 100 (a shorter run only has to end well and report).
# Usage: scripts/soak.sh [attempts]   (builds first unless ORBALT_SOAK_NO_BUILD is set)
set -euo pipefail
cd "$(dirname "$0")/.."
attempts="${1:-1000}"
[[ "$attempts" =~ ^[1-9][0-9]*$ ]] || { echo "soak: attempts must be a whole number above 0" >&2; exit 2; }
if [ -z "${ORBALT_SOAK_NO_BUILD:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default
fi
every=50
[ "$attempts" -lt 50 ] && every=1
work=$(mktemp -d)
source scripts/server-lib.sh
start_server "$work/server" "$work/server.log" "${headless_server_args[@]}"
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

build/default/src/app/orbalt --server "$server_url" --data-dir "$work/client" --auto --seed 1 \
  --exit-at "attempts:$attempts" --stats-every "$every" --max-seconds $((attempts * 300)) 2>&1 |
  grep -E '\] (attempt|stage .* cleared|done|failed)' | tee "$work/soak.log"
grep -q '\] done: ' "$work/soak.log" || { echo "soak: the run did not end well" >&2; exit 1; }

# "attempt N: resident R kB, pooled objects P, scene objects S" -> "N R P S"
sed -nE 's/.*\] attempt ([0-9]+): resident ([0-9]+) kB, pooled objects ([0-9]+), scene objects ([0-9]+).*/\1 \2 \3 \4/p' \
  "$work/soak.log" >"$work/stats"
[ -s "$work/stats" ] || { echo "soak: no report" >&2; exit 1; }
# The pools and the scene fill up over the first stages; growth is measured from attempt 100 on.
awk -v base_at=100 '
  { if ($1 == base_at) { br = $2; bp = $3; bs = $4; have = 1 } ln = $1; lr = $2; lp = $3; ls = $4 }
  END {
    if (!have) { printf "soak: %d attempts, last report: resident %d kB, pooled %d, scene objects %d (no growth check before attempt %d)\n", ln, lr, lp, ls, base_at; exit 0 }
    printf "soak: attempt %d against attempt %d: resident %d/%d kB, pooled %d/%d, scene objects %d/%d\n", ln, base_at, lr, br, lp, bp, ls, bs
    bad = 0
    if (lr > br * 1.1) { print "soak: resident memory grew more than 10 %"; bad = 1 }
    if (lp > bp * 1.1) { print "soak: pooled objects grew more than 10 %"; bad = 1 }
    if (ls > bs * 1.1) { print "soak: scene objects grew more than 10 %"; bad = 1 }
    exit bad
  }' "$work/stats"
