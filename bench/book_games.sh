#!/usr/bin/env bash
# Timed games of zanderfeld-engine against stockfish at its lowest strength, with a 100 MB book:
# reports losses on time. The book is the default book (data/openings.pgn, built by
# zanderfeld-book) written again and again to the size asked for, so its opening positions come
# in hundreds of thousands of records.
#
#   bench/book_games.sh [BUILD_DIR] [GAMES] [BOOK_MB]     (defaults: build, 4, 100; 1 s + 0.1 s)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
games="${2:-4}"
book_mb="${3:-100}"
cmake --build "$build" -j2 --target zanderfeld-engine zanderfeld-book > /dev/null
engine="$build/src/engine/zanderfeld-engine"
book_tool="$build/src/files/zanderfeld-book"

peer="$(command -v stockfish || true)"
[[ -n "$peer" ]] || peer=/usr/games/stockfish
if [[ ! -x "$peer" ]]; then
  sudo=""; [[ "$(id -u)" -eq 0 ]] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=300 install -y stockfish > /dev/null
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/zf-book-games-XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM
"$book_tool" build "$root/data/openings.pgn" -o "$work/one" > /dev/null
: > "$work/buch"
while (( $(stat -c %s "$work/buch") < book_mb * 1000000 )); do
  for _ in $(seq 100); do cat "$work/one"; done >> "$work/buch"
done
echo "book: $(stat -c %s "$work/buch") bytes"

python3 "$root/bench/uci_games.py" --ours "$engine" --ours-dir "$work" --peer "$peer" \
  --peer-option "Skill Level=0" --peer-option "Threads=1" --peer-option "Hash=16" \
  --games "$games" --base-ms 1000 --inc-ms 100
