#!/bin/sh
# Board drawing costs at two window sizes (static redraw, first drawing after a size change, input
# marks, one drag frame). Usage: bench/board_view.sh
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
log=$build/board_view_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_board_view_bench; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
"$build/bench/zf_board_view_bench"
