#!/usr/bin/env bash
# Two engine builds side by side, run alternately so that changes in the machine's load fall on
# both alike: bench nodes per second (with its node count) and perft nodes per second on the start
# position (depth 6) and Kiwipete (depth 5). On a shared machine the wall clock mostly measures the
# other users, so the rates here are per second of CPU time the engine got (user + system, the
# whole process); the wall-clock rates the engine itself prints come after them in brackets.
# Usage: bench/ab_speed.sh OLD-ENGINE NEW-ENGINE [ROUNDS]
set -euo pipefail
old=$1 new=$2 rounds=${3:-2}
start="position startpos"
kiwi="position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
out=$(mktemp) cpu=$(mktemp)
trap 'rm -f "$out" "$cpu"' EXIT

# run BINARY INPUT: the engine's output in $out, its CPU seconds in $cpu.
run() {
  local TIMEFORMAT='%U %S'
  { time printf '%b' "$2" | "$1" >"$out"; } 2>"$cpu"
}
rate() { awk -v n="$1" '{ printf "%d", n / ($1 + $2) }' "$cpu"; }

bench() {
  run "$1" 'bench\nquit\n'
  local nodes wall
  nodes=$(awk '/Nodes searched/ {print $4}' "$out")
  wall=$(awk '/Nodes\/second/ {print $3}' "$out")
  echo "$(rate "$nodes") [$wall] $nodes"
}
perft() {  # perft BINARY POSITION DEPTH
  run "$1" "$2\nperft $3\nquit\n"
  local nodes wall
  nodes=$(sed -n 's/^Nodes searched: *//p' "$out")
  wall=$(sed -n 's/.*ms, \([0-9]*\) nps/\1/p' "$out")
  echo "$(rate "$nodes") [$wall]"
}

printf '%-5s %-4s %22s %10s %22s %22s\n' round side "bench nps [wall]" nodes "startpos 6 [wall]" "kiwipete 5 [wall]"
for r in $(seq "$rounds"); do
  for side in old new; do
    bin=$old; [ "$side" = new ] && bin=$new
    read -r bnps bwall nodes < <(bench "$bin")
    read -r p1 w1 < <(perft "$bin" "$start" 6)
    read -r p2 w2 < <(perft "$bin" "$kiwi" 5)
    printf '%-5s %-4s %22s %10s %22s %22s\n' "$r" "$side" "$bnps $bwall" "$nodes" "$p1 $w1" "$p2 $w2"
  done
done
