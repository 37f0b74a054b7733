#!/usr/bin/env bash
# Search speed: the engine's own bench (fixed positions and depth, node count as signature), then
# nodes per second of zanderfeld-engine beside fairymax and phalanx on the same positions, measured
# in the same run. Usage: bench/search.sh [SECONDS_PER_POSITION]   (builds build/ if needed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZF_BUILD:-$root/build}
[ -x "$build/src/engine/zanderfeld-engine" ] || "$root/scripts/build.sh" "$(basename "$build")" -DCMAKE_BUILD_TYPE=Release
engine=$build/src/engine/zanderfeld-engine
echo "== zanderfeld-engine bench"
echo bench | "$engine" | tail -3
echo
echo "== nodes per second, same positions and time"
python3 "$root/bench/compare_engines.py" "$engine" "${1:-1}"
