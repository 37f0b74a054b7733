#!/usr/bin/env bash
# Perft speed: our generator against Stockfish's on the same positions (nodes per second).
# Usage: bench/perft.sh [path-to-zanderfeld-engine]   (ZF_ROUNDS=N: best of N runs each, 3 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=${1:-$root/build/src/engine/zanderfeld-engine}
[ -x "$engine" ] || { echo "build first: $engine not found" >&2; exit 1; }
stockfish=$(command -v stockfish || echo /usr/games/stockfish)

# The deepest published count of each position; the board tests check the shallow ones.
positions=$root/bench/perft_positions.txt
cases=()
while IFS= read -r line; do
  case $line in '#'* | '') continue ;; esac
  fen=${line%% ;*}
  last=${line##*;D}
  cases+=("fen $fen|${last%% *}|${last##* }")
done <"$positions"

now_ms() { date +%s%3N; }

run() {  # run BINARY PERFT-COMMAND POSITION -> "nodes ms"
  local bin=$1 cmd=$2 position=$3 start end nodes
  start=$(now_ms)
  nodes=$(printf 'position %s\n%s\nquit\n' "$position" "$cmd" | "$bin" 2>/dev/null | sed -n 's/^Nodes searched: *//p')
  end=$(now_ms)
  echo "$nodes $((end - start))"
}

# On a shared machine one run mostly measures the other users: the two programs take turns, and
# each one's best of ZF_ROUNDS runs (3 by default) counts.
rounds=${ZF_ROUNDS:-3}
printf '%-12s %5s %11s %9s %12s %12s %7s\n' position depth nodes ok "ours nps" "sf nps" ratio
status=0
for c in "${cases[@]}"; do
  IFS='|' read -r position depth expected <<<"$c"
  best=0 sfbest=0
  for _ in $(seq "$rounds"); do
    read -r nodes ms < <(run "$engine" "perft $depth" "$position")
    rate=$((nodes * 1000 / (ms > 0 ? ms : 1)))
    [ "$rate" -gt "$best" ] && best=$rate
    if [ -x "$stockfish" ]; then
      read -r sfnodes sfms < <(run "$stockfish" "go perft $depth" "$position")
      rate=$((sfnodes * 1000 / (sfms > 0 ? sfms : 1)))
      [ "$rate" -gt "$sfbest" ] && sfbest=$rate
    fi
  done
  ok=yes; [ "$nodes" = "$expected" ] || { ok=NO; status=1; }
  ours=$best
  sf="-"; ratio="-"
  if [ -x "$stockfish" ]; then
    sf=$sfbest
    ratio=$(awk -v a="$ours" -v b="$sf" 'BEGIN { printf "%.3f", a / b }')
  fi
  name=$(echo "$position" | cut -c1-12)
  printf '%-12s %5s %11s %9s %12s %12s %7s\n' "$name" "$depth" "$nodes" "$ok" "$ours" "$sf" "$ratio"
done
exit $status
