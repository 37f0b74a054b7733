#!/usr/bin/env bash
# Compares the final FEN of `zanderfeld-pgn replay` with Stockfish's FEN (its `d` command) for the
# engine games of tests/files/fixtures/selfplay.pgn, which carry their moves in a UciMoves tag.
# Stockfish writes an en-passant square only when the capture is possible; that field is left out
# of the comparison and counted on its own.
#
#   bench/fen_check.sh [BUILD_DIR] [stockfish]     (apt-get install stockfish)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
stockfish="${2:-$(command -v stockfish || echo /usr/games/stockfish)}"
pgn_tool="$build/src/files/zanderfeld-pgn"
games="$root/tests/files/fixtures/selfplay.pgn"
[[ -x "$pgn_tool" ]] || { echo "missing $pgn_tool: build first" >&2; exit 1; }
[[ -x "$stockfish" ]] || { echo "missing stockfish (apt-get install stockfish)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$pgn_tool" replay "$games" | cut -f4 > "$work/ours.txt"
sed -n 's/^\[UciMoves "\(.*\)"\]$/\1/p' "$games" |
  while IFS= read -r moves; do
    printf 'position startpos moves %s\nd\nquit\n' "$moves" | "$stockfish" | sed -n 's/^Fen: //p'
  done > "$work/theirs.txt"

paste -d'\t' "$work/ours.txt" "$work/theirs.txt" | awk -F'\t' '
  { split($1, a, " "); split($2, b, " "); n++
    if (a[1] != b[1] || a[2] != b[2] || a[3] != b[3] || a[5] != b[5] || a[6] != b[6]) {
      bad++; if (bad <= 5) print "game " n ": ours " $1 "\n        stockfish " $2 }
    else if (a[4] != b[4]) ep++ }
  END { printf "%d games: %d differ, %d differ only in the en-passant field\n", n, bad, ep; exit bad > 0 }'
