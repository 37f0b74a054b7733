#!/bin/sh
# Window layer costs on the offscreen platform (list fill, board frame, poll, flip pace).
# Usage: bench/ui_platform.sh
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
log=$build/ui_platform_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_platform; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
c++ -std=c++20 -O2 -fPIC -Wall -Wextra -I"$root/src" $(pkg-config --cflags Qt6Widgets) \
  "$root/bench/ui_platform.cpp" "$build/src/ui/platform/libzf_platform.a" \
  $(pkg-config --libs Qt6Widgets) -o "$build/ui_platform"
"$build/ui_platform"
