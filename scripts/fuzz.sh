#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and undefined-behaviour sanitizers and
# runs each for SECONDS (default 20) from its seed corpus in fuzz/corpus/<target>/. Each input is
# held to a time ceiling (-timeout) and the run to a memory ceiling (-rss_limit_mb); what a run
# finds is left in build/fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }
build="$root/build/fuzz"
targets=(object_stream_fuzz preferences_fuzz input_script_fuzz more_games_fuzz)
jobs="${SPACEGAME_JOBS:-$(nproc 2>/dev/null || echo 2)}"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPACEGAME_FUZZ=ON \
  -DSPACEGAME_TESTS=OFF -DSPACEGAME_WINDOW=OFF -DSPACEGAME_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  name="${target%_fuzz}"
  seeds="$root/fuzz/corpus/$name"
  work="$build/corpus/$name"
  mkdir -p "$work"
  extra=()
  asan=detect_leaks=1:abort_on_error=1
  # The object stream's seeds include a 1.5 MB file; its mutator grows files toward the budget.
  # Its inputs free megabytes each: the sanitizer's quarantine of freed memory (256 MB unless told)
  # would fill the memory ceiling in a few minutes on its own.
  [ "$name" = object_stream ] && extra=(-max_len=1600000) && asan+=:quarantine_size_mb=64
  echo "== fuzz $name for $seconds s" >&2
  ASAN_OPTIONS=$asan UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=512 -malloc_limit_mb=256 \
    -artifact_prefix="$build/findings/$name-" -print_final_stats=1 "${extra[@]}" "$work" "$seeds" 2>"$build/$name.log" ||
    { tail -40 "$build/$name.log" >&2; echo "fuzz: $name found a fault (see $build/findings/)" >&2; exit 1; }
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$name.log" | tr '\n' ' ' >&2
  echo >&2
done
