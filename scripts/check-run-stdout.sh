#!/usr/bin/env bash
# Checks that ./run, as a chess GUI starts it, writes only UCI lines on standard output, also while
# it installs and builds. It runs the real ./run (and so builds build/): by hand or in CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(printf 'uci\nisready\nquit\n' | "$root/run" 2>/dev/null)
bad=$(printf '%s\n' "$out" | grep -Ev '^(id (name|author) .+|option name .+|uciok|readyok|info string .+)$' || true)
if [ -n "$bad" ] || ! grep -qx uciok <<<"$out"; then
  echo "not UCI on standard output:" >&2
  printf '%s\n' "${bad:-(no uciok)}" >&2
  exit 1
fi
echo "./run: only UCI lines on standard output"
