#!/bin/sh
# Board drawing costs at two window sizes (static redraw, first drawing after a size change, input
# marks, one drag frame). Usage: bench/board_view.sh
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
log=$build/board_view_build.log
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j2 --target zf_ui; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
lib=$build/src
c++ -std=c++20 -O2 -fPIC -Wall -Wextra -I"$root/src" $(pkg-config --cflags Qt6Widgets) \
  "$root/bench/board_view.cpp" "$build/assets/CMakeFiles/zf_assets.dir/qrc_zf_assets.cpp.o" \
  "$lib/ui/libzf_ui.a" "$lib/ui/platform/libzf_platform.a" "$lib/search/libzf_search.a" \
  "$lib/book/libzf_book.a" "$lib/eval/libzf_eval.a" "$lib/board/libzf_board.a" \
  $(pkg-config --libs Qt6Widgets) -lpthread -o "$build/board_view"
"$build/board_view"
