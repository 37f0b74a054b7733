#!/usr/bin/env bash
# Search speed: the engine's own bench (fixed positions and depth, node count as signature), then
# nodes per second of zanderfeld-engine beside fairymax and phalanx on the same positions, measured
# in the same run. Usage: bench/search.sh [SECONDS_PER_POSITION]   (builds build/ if needed)
# ZF_BASELINE=OLD-ENGINE adds the ratio of our bench speed to that build's, measured in the same run
# (ZF_ROUNDS alternating runs of each, the best counts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZF_BUILD:-$root/build}
[ -x "$build/src/engine/zanderfeld-engine" ] || "$root/scripts/build.sh" "$(basename "$build")" -DCMAKE_BUILD_TYPE=Release
engine=$build/src/engine/zanderfeld-engine
# The node count of the full bench is the search's signature: a change of it is a change of the
# search, made on purpose and named in its commit.
signature=57377654
echo "== zanderfeld-engine bench"
out=$(echo bench | "$engine" | tail -3)
echo "$out"
nodes=$(echo "$out" | awk '/Nodes searched/ {print $4}')
nps=$(echo "$out" | awk '/Nodes\/second/ {print $3}')
if [ "$nodes" = "$signature" ]; then echo "signature $signature: ok"; else echo "signature: $nodes, expected $signature" >&2; exit 1; fi
# ZF_BASELINE names an older zanderfeld-engine: the two take turns, ZF_ROUNDS times (3 by default),
# and each one's best run counts: on a shared machine one run mostly measures the other users.
if [ -n "${ZF_BASELINE:-}" ]; then
  best=$nps base=0
  for _ in $(seq "${ZF_ROUNDS:-3}"); do
    b=$(echo bench | "$ZF_BASELINE" | awk '/Nodes\/second/ {print $3}')
    [ "$b" -gt "$base" ] && base=$b
    o=$(echo bench | "$engine" | awk '/Nodes\/second/ {print $3}')
    [ "$o" -gt "$best" ] && best=$o
  done
  awk -v a="$best" -v b="$base" 'BEGIN { printf "bench nodes per second, best of alternating runs: %d against the baseline'"'"'s %d: %.2f\n", a, b, a / b }'
fi
stockfish=$(command -v stockfish || echo /usr/games/stockfish)
if [ -x "$stockfish" ]; then
  sf=$("$stockfish" bench 16 1 13 default depth 2>&1 | awk '/Nodes\/second/ {print $3}')
  awk -v a="$nps" -v b="$sf" 'BEGIN { printf "bench nodes per second against Stockfish'"'"'s bench (%d): %.3f\n", b, a / b }'
fi
echo
echo "== nodes per second, same positions and time"
python3 "$root/bench/compare_engines.py" "$engine" "${1:-1}"
