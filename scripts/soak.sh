#!/usr/bin/env bash
# Plays many stage attempts, cleared and failed alike (1,000 by default), headless against a fresh stand-in
# server with a fixed seed, printing resident memory, pooled objects (lent and in all) and scene objects
# (active and in all) every 50 attempts (every attempt in a run of fewer than 50), each counted as the
# next attempt's countdown starts. Fails when the lent pooled objects, the active scene objects or the
# resident memory (besides what the pools' idle objects take) at the end are more than 10 % above their
# values at attempt 100 (a shorter run only has to end well and report).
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

# "attempt N: resident R kB, pooled objects L lent of P, scene objects A active of S" -> "N R L P A S"
sed -nE 's/.*\] attempt ([0-9]+): resident ([0-9]+) kB, pooled objects ([0-9]+) lent of ([0-9]+), scene objects ([0-9]+) active of ([0-9]+).*/\1 \2 \3 \4 \5 \6/p' \
  "$work/soak.log" >"$work/stats"
[ -s "$work/stats" ] || { echo "soak: no report" >&2; exit 1; }
# From attempt 100 on, a leak grows the lent pooled objects and the active scene objects; a few effects still
# playing at a countdown come and go, so the least of the last three reports counts (a leak never shrinks),
# against the value at attempt 100 with 10 % (at least 2) to spare. The idle objects parked in the pools
# only grow while harder stages warm the pools up to more units alive at once; the resident memory may
# grow by what they take (at most per_object kB each) besides its 10 %.
awk -v base_at=100 -v per_object=16 '
  function least(a, b, c) { return a < b ? (a < c ? a : c) : (b < c ? b : c) }
  function spare(v) { return v * 0.1 > 2 ? v * 0.1 : 2 }
  { if ($1 == base_at) { br = $2; bl = $3; bp = $4; ba = $5; bs = $6; have = 1 }
    l3 = l2; l2 = l1; l1 = $3; a3 = a2; a2 = a1; a1 = $5
    ln = $1; lr = $2; ll = $3; lp = $4; la = $5; ls = $6; n++ }
  END {
    if (!have) { printf "soak: %d attempts, last report: resident %d kB, pooled %d lent of %d, scene objects %d active of %d (no growth check before attempt %d)\n", ln, lr, ll, lp, la, ls, base_at; exit 0 }
    if (n < 3) { l3 = l2 = l1; a3 = a2 = a1 }
    ml = least(l1, l2, l3); ma = least(a1, a2, a3)
    printf "soak: attempt %d against attempt %d: resident %d/%d kB, pooled lent %d/%d (least of the last three %d; all %d/%d), scene objects active %d/%d (least %d; all %d/%d)\n", ln, base_at, lr, br, ll, bl, ml, lp, bp, la, ba, ma, ls, bs
    bad = 0
    warm = ls > bs ? (ls - bs) * per_object : 0
    if (lr > br * 1.1 + warm) { printf "soak: resident memory grew more than 10 %% and the %d kB of the pools warm-up\n", warm; bad = 1 }
    if (ml > bl + spare(bl)) { print "soak: lent pooled objects grew more than 10 %"; bad = 1 }
    if (ma > ba + spare(ba)) { print "soak: active scene objects grew more than 10 %"; bad = 1 }
    exit bad
  }' "$work/stats"
