#!/bin/sh
# The PGN list of the desktop program on a file of 200,000 games (Qt's offscreen platform): the
# time until the list window is up, a page drawn after a jump through the list, and the peak
# memory; beside `zanderfeld-pgn list` on the same file (time and peak memory).
# Usage: bench/pgn_list.sh [GAMES]        (default 200000; a multiple of 2000)
# The games are random legal games written by our PGN writer: 2,000 distinct games, repeated.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
games=${1:-200000}
log=$build/pgn_list_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_pgn_list_bench zanderfeld-pgn zf_random_games; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zf-pgn-list-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

"$build/tests/files/zf_random_games" 2000 1 100 > "$work/base.pgn"
i=0
while [ $i -lt $((games / 2000)) ]; do cat "$work/base.pgn"; i=$((i + 1)); done > "$work/games.pgn"
echo "input: $(grep -c '^\[Event ' "$work/games.pgn") games, $(du -h "$work/games.pgn" | cut -f1)"

echo "desktop program (Laden of the file, list window):"
"$build/bench/zf_pgn_list_bench" "$work/games.pgn" | sed 's/^/  /'
echo "zanderfeld-pgn list on the same file:"
/usr/bin/time -f "  %e s, peak memory %M KB" "$build/src/files/zanderfeld-pgn" list "$work/games.pgn" > /dev/null
