#!/bin/sh
# Builds the evaluation libraries (Release) and runs bench/eval_speed.cpp against them.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-eval}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zf_eval zf_board >/dev/null
g++ -std=c++20 -O2 -Wall -Wextra -I"$root/src" "$root/bench/eval_speed.cpp" \
  "$build/src/eval/libzf_eval.a" "$build/src/board/libzf_board.a" -o "$build/eval_speed"
"$build/eval_speed"
