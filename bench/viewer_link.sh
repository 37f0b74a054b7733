#!/bin/sh
# The desktop program with its 3D viewer on one X server (xvfb-run, Mesa's software renderer):
# the time from a move clicked on the main board to the viewer's first frame showing it, and the
# viewer's frames per second while the move slides.
# Usage: bench/viewer_link.sh [ROUNDS]   (BUILD=folder, default build)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
rounds=${1:-3}
log=$build/viewer_link_build.log
mkdir -p "$build"
if ! { { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release; } &&
       cmake --build "$build" -j2 --target zf_viewer_link_bench divuvu-3d-i; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1940x820x24" \
  "$build/bench/zf_viewer_link_bench" "$build/src/viewer/divuvu-3d-i" "$rounds" 2>/dev/null
