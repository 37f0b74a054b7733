#!/usr/bin/env bash
# Speed of the PGN tools: index (list) and replay of 100,000 games, book build of 10,000 games
# beside polyglot make-book on the same PGN, and one book probe on a book of 100,000 games.
#
#   bench/pgn_bench.sh [BUILD_DIR]      (default build; needs a Release build)
#
# The games are random legal games written by our PGN writer: 2,000 distinct games, repeated.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
pgn_tool="$build/src/files/zanderfeld-pgn"
book_tool="$build/src/files/zanderfeld-book"
maker="$build/tests/files/zf_random_games"
for tool in "$pgn_tool" "$book_tool" "$maker"; do
  [[ -x "$tool" ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
rate() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { t = b - a; printf "%.2f s, %.0f games/s", t, n / t }'; }

"$maker" 2000 1 100 > "$work/base.pgn"
for _ in $(seq 5); do cat "$work/base.pgn"; done > "$work/g10k.pgn"
for _ in $(seq 10); do cat "$work/g10k.pgn"; done > "$work/g100k.pgn"
echo "input: $(grep -c '^\[Event ' "$work/g100k.pgn") games, $(du -h "$work/g100k.pgn" | cut -f1)"

t0=$(now); "$pgn_tool" list "$work/g100k.pgn" > /dev/null 2>&1; t1=$(now)
echo "index (zanderfeld-pgn list), 100,000 games:   $(rate 100000 "$t0" "$t1")"
t0=$(now); "$pgn_tool" replay "$work/g100k.pgn" > "$work/replay.txt" 2> /dev/null; t1=$(now)
echo "replay (zanderfeld-pgn replay), 100,000 games: $(rate 100000 "$t0" "$t1")"
awk -F'\t' '$3 != 0 { bad++ } END { if (bad) { print bad " games with unmatched tokens"; exit 1 } }' "$work/replay.txt"

t0=$(now); "$book_tool" build "$work/g10k.pgn" -o "$work/buch10k" > /dev/null 2>&1; t1=$(now)
echo "book build (zanderfeld-book build), 10,000 games: $(rate 10000 "$t0" "$t1")"
polyglot="$(command -v polyglot || echo /usr/games/polyglot)"
if [[ -x "$polyglot" ]]; then
  (cd "$work" && t0=$(now) && "$polyglot" make-book -pgn g10k.pgn -bin book10k.bin > polyglot.log 2>&1 &&
    t1=$(now) && echo "polyglot make-book, same 10,000 games:        $(rate 10000 "$t0" "$t1")")
else
  echo "polyglot make-book: not installed (apt-get install polyglot)"
fi

"$book_tool" build "$work/g100k.pgn" -o "$work/buch100k" > /dev/null 2>&1
echo "book of 100,000 games: $(du -h "$work/buch100k" | cut -f1)"
best=""
for _ in 1 2 3; do
  t0=$(now); "$book_tool" probe -b "$work/buch100k" --seed 1 > /dev/null; t1=$(now)
  ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
  [[ -z "$best" || "$ms" -lt "$best" ]] && best=$ms
done
echo "BookProbe of the start position on that book (whole process, best of 3): $best ms"
