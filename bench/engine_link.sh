#!/bin/sh
# An external UCI engine in the desktop program: user's move to "go", "bestmove" to the board, and
# the window's answer to a click and an expose while the engine thinks, beside idle.
# Usage: bench/engine_link.sh [ENGINE] [TRIALS] [MOVE_MS]   (BUILD=folder, default build)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
engine=${1:-/usr/games/stockfish}
log=$build/engine_link_build.log
if ! { { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release; } &&
       cmake --build "$build" -j2 --target zf_engine_link_bench zanderfeld-engine; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$build/bench/zf_engine_link_bench" "$engine" "${2:-20}" "${3:-300}" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/zf_engine_link_bench" "$build/src/engine/zanderfeld-engine" "${2:-20}" "${3:-300}" 2>/dev/null
