#!/usr/bin/env bash
# Pictures of the main window for README.md, made by the program itself (through ./run, on Qt's
# offscreen platform): a game under way, its moves clicked and the computer answering, and the
# message window. The level dialog, the set-up window and the PGN list are pictured by their tests
# in build/tests/ui (run ./test first) and copied from there, as are the program beside its 3D
# viewer (the test that plays through the viewer, on an X server of its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/docs"
export QT_QPA_PLATFORM=offscreen
"$root/run" --screenshot "$root/docs/main_window.png" --moves "a2a3 b2b4 c1b2 e2e3" 2>/dev/null
"$root/run" --screenshot "$root/docs/message_window.png" --moves "f2f3" --message "Weis ist Schachmatt !!!" 2>/dev/null
# On a laptop's 1366 x 768 screen (a real X server of that size): the window fits it.
(cd "$root/build/play" && xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb ../src/ui/zanderfeld \
   --screenshot "$root/docs/small_screen.png" --moves "e2e4 g1f3 f1c4" 2>/dev/null)
# A game against Stockfish, chosen as the user's engine in a settings folder of its own.
config=$(mktemp -d)
mkdir -p "$config/zanderfeld"
printf '[General]\nchosen=/usr/games/stockfish\n\n[engines]\n1\\program=/usr/games/stockfish\n1\\name=Stockfish\nsize=1\n' \
  >"$config/zanderfeld/engines.ini"
XDG_CONFIG_HOME=$config "$root/run" --screenshot "$root/docs/stockfish_game.png" --moves "e2e4 g1f3 f1c4 e1g1" 2>/dev/null
rm -rf "$config"
for picture in engine_dialog level_dialog setup_window pgn_list viewer_game viewer_promotion; do
  if [ -f "$root/build/tests/ui/$picture.png" ]; then cp "$root/build/tests/ui/$picture.png" "$root/docs/"; fi
done
ls -l "$root/docs"
