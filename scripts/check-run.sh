#!/usr/bin/env bash
# Checks ./run as a newcomer uses it: it installs what is missing, builds the program, and the
# program starts in its play folder with the default book and draws its window (here on Qt's
# offscreen platform, with the program's own screenshot).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
QT_QPA_PLATFORM=offscreen "$root/run" --screenshot "$shot" 2>/dev/null
[ -s "$root/build/play/buch" ] || { echo "./run: no book in build/play" >&2; exit 1; }
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "./run: no picture of the window" >&2; exit 1; }
echo "./run: the program starts in build/play with its book and draws its window"
