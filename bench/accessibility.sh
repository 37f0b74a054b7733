#!/usr/bin/env bash
# A screen reader's reads while the computer thinks and analyses, beside the same reads when idle:
# the program on an X server of its own with the accessibility bus (AT-SPI) on, read by
# bench/accessibility.py. Usage: bench/accessibility.sh [READS]   (default 20 a phase)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
reads=${1:-20}
"$root/scripts/install-deps.sh" at-spi2-core python3-dbus dbus >&2
ZF_TARGETS="zanderfeld" "$root/scripts/build.sh" "$(basename "$build")" -DCMAKE_BUILD_TYPE=Release
work=$(mktemp -d "${TMPDIR:-/tmp}/zf-a11y-XXXXXX")
trap 'rm -rf "$work"' EXIT
# An empty book: the computer searches its move instead of taking it from the book.
: >"$work/buch"
mkdir -p "$work/fertig"
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
/usr/libexec/at-spi-bus-launcher --launch-immediately &
sleep 1
cd "$work"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$build/src/ui/zanderfeld" 2>/dev/null &
program=\$!
sleep 2
/usr/bin/python3 "$root/bench/accessibility.py" "$reads"
kill \$program
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$work/session.sh" 2>/dev/null
