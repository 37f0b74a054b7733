#!/usr/bin/env bash
# Search speed: the engine's own bench (fixed positions and depth, node count as signature), then
# nodes per second of zanderfeld-engine beside fairymax and phalanx on the same positions, measured
# in the same run. Usage: bench/search.sh [SECONDS_PER_POSITION]   (builds build/ if needed)
# ZF_BASELINE=OLD-ENGINE adds the ratio of our bench speed to that build's, measured in the same run.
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
# ZF_BASELINE names an older zanderfeld-engine: its bench runs right after ours, for the ratio.
if [ -n "${ZF_BASELINE:-}" ]; then
  base=$(echo bench | "$ZF_BASELINE" | awk '/Nodes\/second/ {print $3}')
  awk -v a="$nps" -v b="$base" 'BEGIN { printf "bench nodes per second against the baseline (%d): %.2f\n", b, a / b }'
fi
stockfish=$(command -v stockfish || echo /usr/games/stockfish)
if [ -x "$stockfish" ]; then
  sf=$("$stockfish" bench 16 1 13 default depth 2>&1 | awk '/Nodes\/second/ {print $3}')
  awk -v a="$nps" -v b="$sf" 'BEGIN { printf "bench nodes per second against Stockfish'"'"'s bench (%d): %.3f\n", b, a / b }'
fi
echo
echo "== nodes per second, same positions and time"
python3 "$root/bench/compare_engines.py" "$engine" "${1:-1}"
