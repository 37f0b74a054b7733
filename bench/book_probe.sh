#!/bin/sh
# One BookProbe on a book of 100,000 random legal games, in milliseconds.
# Usage: bench/book_probe.sh [games]   The book is kept in $BOOK (default /tmp/zf-bench-buch-<games>).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
games=${1:-100000}
book=${BOOK:-/tmp/zf-bench-buch-$games}
log=$build/book_probe_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_book; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
c++ -std=c++20 -O2 -Wall -Wextra -I"$root/src" "$root/bench/book_probe.cpp" \
  "$build/src/book/libzf_book.a" "$build/src/board/libzf_board.a" -o "$build/book_probe"
"$build/book_probe" "$book" "$games"
