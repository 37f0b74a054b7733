#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz and runs each for a while: run.sh [SECONDS] [TARGET...]
# (targets: pgn_scan pgn_replay book position_file fen uci; all by default). A finding fails the
# run; the input that found it is in build-fuzz/findings/. The corpus each target grows is kept in
# build-fuzz/corpus/<target> and used again next time. ZF_FUZZ_NO_BUILD=1 skips the build (for
# a second run beside one that is going).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(pgn_scan pgn_replay book position_file fen uci)
build=$root/build-fuzz

if [ "${ZF_FUZZ_NO_BUILD:-0}" != 1 ]; then
  "$root/scripts/install-deps.sh" --fuzz
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZF_FUZZ=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zf_fuzz
fi

# The PGN fixtures as seeds; only the start of the large one, so that inputs stay small.
pgn_seeds=$build/fuzz/seeds/pgn
mkdir -p "$pgn_seeds"
for f in "$root"/tests/files/fixtures/*.pgn; do
  head -c 4000 "$f" >"$pgn_seeds/$(basename "$f")"
done

seeds_of() {
  case $1 in
    pgn_scan|pgn_replay) echo "$pgn_seeds" ;;
    book) echo "$build/fuzz/seeds/book" ;;
    *) echo "$root/fuzz/corpus/$1" ;;
  esac
}

mkdir -p "$build/findings"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" "$build/corpus/$t" "$(seeds_of "$t")" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
      >"$build/findings/$t.log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$build/findings/$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$build/findings/$t.log" || true
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz findings in: ${failed[*]} (inputs in $build/findings)" >&2
  exit 1
fi
