#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra cmake args...]
# ZF_TARGETS, when set, names the targets to build instead of all.
# Everything it prints goes to standard error: ./run's standard output belongs to the engine.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
# Configured once per set of arguments: the build itself reruns CMake when a CMakeLists.txt changed.
stamp="$root/$dir/.zf-configured"
if [ ! -f "$root/$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$*" ]; then
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
  printf '%s' "$*" >"$stamp"
fi
# Ninja straight away: when nothing changed it answers at once.
ninja -C "$root/$dir" -j "$(nproc)" ${ZF_TARGETS:-} | { grep -v -e '^ninja: no work to do.$' -e '^ninja: Entering directory' || true; } >&2

