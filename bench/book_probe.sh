#!/bin/sh
# One book probe on books of random legal games, 1 MB, 100 MB and 1 GB by default: the full read
# of the file, the index's first probe (which builds it) and its later probes, in milliseconds.
# Usage: bench/book_probe.sh [megabytes...]
# The books are written into a temporary folder and deleted at the end.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
log=$build/book_probe_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_book; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
c++ -std=c++20 -O2 -Wall -Wextra -I"$root/src" "$root/bench/book_probe.cpp" \
  "$build/src/book/libzf_book.a" "$build/src/board/libzf_board.a" -o "$build/book_probe"
work=$(mktemp -d "${TMPDIR:-/tmp}/zf-book-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
[ $# -gt 0 ] || set -- 1 100 1000
for mb in "$@"; do
  "$build/book_probe" "$work/buch-$mb" "$mb"
  rm -f "$work/buch-$mb"
done
