#!/bin/sh
# "l-" of the desktop program on a book of 200,000 records (Qt's offscreen platform): the time until
# the listing window is up, a page after a jump, the peak memory and the memory held after it has
# closed; beside the PGN list of the same games (bench/pgn_list.sh's measure).
# Usage: bench/book_list.sh [GAMES]        (default 200000; a multiple of 2000)
# The book is built by `zanderfeld-book build` from random legal games of up to 100 half-moves.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
games=${1:-200000}
log=$build/book_list_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_book_list_bench zf_pgn_list_bench zanderfeld-book zf_random_games; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zf-book-list-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

"$build/tests/files/zf_random_games" 2000 1 100 > "$work/base.pgn"
i=0
while [ $i -lt $((games / 2000)) ]; do cat "$work/base.pgn"; i=$((i + 1)); done > "$work/games.pgn"
"$build/src/files/zanderfeld-book" build "$work/games.pgn" -o "$work/buch" > /dev/null
echo "book: $(du -h "$work/buch" | cut -f1) from $(grep -c '^\[Event ' "$work/games.pgn") games"

echo "desktop program, \"l-\" (listing window):"
"$build/bench/zf_book_list_bench" "$work/buch" | sed 's/^/  /'
echo "desktop program, the PGN list of the same games:"
"$build/bench/zf_pgn_list_bench" "$work/games.pgn" | sed 's/^/  /'
