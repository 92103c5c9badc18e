#!/usr/bin/env bash
# The whole game headless: the golden flight (600 s of "Space Scene", its seed and input script)
# run as a process, timed from start to exit, so start-up counts. Prints the median wall time and
# simulated time / wall time. Pin it to the cores you mean to measure on, e.g. 2:
#
#   taskset -c 0,1 bench/headless_flight.sh [SPACEGAME] [RUNS]
#
# SPACEGAME defaults to build/check/app/spacegame, RUNS to 5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/check/app/spacegame}"
runs="${2:-5}"
seconds=600
[[ -x "$game" ]] || { echo "headless_flight: no game at $game (build it first)" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "headless_flight: RUNS must be a positive number, got '$runs'" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
walls=()
for ((i = 0; i < runs; ++i)); do
  rm -rf "$work/data"
  start=$(date +%s.%N)
  if ! "$game" --headless --scene "Space Scene" --seed 20260101 --seconds "$seconds" \
      --input "$root/tests/golden/space_flight.input" --data-dir "$work/data" >"$work/out.txt" 2>&1; then
    echo "headless_flight: the flight did not finish:" >&2
    tail -n 20 "$work/out.txt" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
done
printf '%s\n' "${walls[@]}" | sort -g | awk -v n="$runs" -v sim="$seconds" '
  { w[NR] = $1 }
  END {
    median = (n % 2) ? w[(n + 1) / 2] : (w[n / 2] + w[n / 2 + 1]) / 2
    printf "headless %d s flight: wall %.3f s (median of %d, min %.3f, max %.3f), simulated/wall %.0fx\n",
           sim, median, n, w[1], w[n], sim / median
  }'
