#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra cmake args...]
# ZF_TARGETS, when set, names the targets to build instead of all.
# Everything it prints goes to standard error: ./run's standard output belongs to the engine.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
targets=()
for t in ${ZF_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$root/$dir" -j "$(nproc)" "${targets[@]}" >&2
