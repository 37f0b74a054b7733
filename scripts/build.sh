#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra cmake args...]
# Everything it prints goes to standard error: ./run's standard output belongs to the engine.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)" >&2
