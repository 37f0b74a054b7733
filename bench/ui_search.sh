#!/bin/sh
# The desktop program on Qt's offscreen platform: the search's speed with the program's own event
# poll beside the UCI engine's bench, the delay from a menu choice or a click to the search taking
# it, and the time from launch to the first frame of the board.
# Usage: bench/ui_search.sh [DEPTH] [ROUNDS] [TRIALS]   (BUILD=folder, default build)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
depth=${1:-7}
rounds=${2:-2}
trials=${3:-60}
log=$build/ui_search_build.log
mkdir -p "$build"
if ! { { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release; } &&
       cmake --build "$build" -j2 --target ui_search_bench zanderfeld zanderfeld-engine; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
echo "== search speed"
"$build/bench/ui_search_bench" nps "$build/src/engine/zanderfeld-engine" "$depth" "$rounds"
echo "== input while the computer thinks"
"$build/bench/ui_search_bench" latency "$trials"
echo "== launch to the first frame of the board (in the build folder, beside its book)"
cd "$build"
for run in 1 2 3 4 5; do
  ./src/ui/zanderfeld --bench-startup "$(date +%s%N)"
done
