#!/usr/bin/env bash
# The whole game headless, run as a process and timed from start to exit (start-up counts), as
# game time per wall time. Three runs, each repeated RUNS times (median):
#
#   flight    600 s of "Space Scene" flown by the pilot with a spaceship strong enough for every
#             mission, so it keeps flying (planet to planet, the workshop and ramp between them);
#   campaign  the pilot's whole campaign of seed 1 from the splash, until every mission is done;
#             its game time is the pilot report's totalGameTime;
#   golden    the golden flight's script: it flies until the radio range runs out (about 166 s),
#             then shows the game-over panel with the clock stopped, so it overstates the speed.
#
#   taskset -c 0,1 bench/headless_flight.sh [SPACEGAME] [RUNS] [WHICH]
#
# SPACEGAME defaults to build/check/app/spacegame, RUNS to 3, WHICH to "flight campaign golden".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/check/app/spacegame}"
runs="${2:-3}"
which="${3:-flight campaign golden}"
[[ -x "$game" ]] || { echo "headless_flight: no game at $game (build it first)" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "headless_flight: RUNS must be a positive number, got '$runs'" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure NAME ARGS...: runs the game RUNS times with ARGS and prints NAME's median ratio. The game
# time is --seconds when given, else the pilot report's totalGameTime.
measure() {
  local name="$1"
  shift
  local walls=() sims=()
  for ((i = 0; i < runs; ++i)); do
    rm -rf "$work/data" "$work/report.json"
    local start end
    start=$(date +%s.%N)
    if ! "$game" --headless --data-dir "$work/data" "$@" >"$work/out.txt" 2>&1; then
      echo "headless_flight: the $name run did not finish:" >&2
      tail -n 20 "$work/out.txt" >&2
      exit 1
    fi
    end=$(date +%s.%N)
    walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    if [[ -f "$work/report.json" ]]; then
      sims+=("$(sed -n 's/.*"totalGameTime": *\([0-9.]*\).*/\1/p' "$work/report.json")")
    else
      sims+=("$seconds")
    fi
  done
  paste <(printf '%s\n' "${walls[@]}") <(printf '%s\n' "${sims[@]}") | sort -g | awk -v n="$runs" -v name="$name" '
    { w[NR] = $1; s[NR] = $2 }
    END {
      m = (n + 1) / 2
      if (n % 2 == 0) m = n / 2
      printf "%-8s game %7.1f s, wall %7.3f s (median of %d, min %.3f, max %.3f): game/wall %.0fx\n",
             name, s[m], w[m], n, w[1], w[n], s[m] / w[m]
    }'
}

for run in $which; do
  case "$run" in
    flight)
      seconds=600
      measure flight --scene "Space Scene" --autopilot --spaceship-level 99 --seed 1 --seconds "$seconds" ;;
    campaign)
      seconds=0
      measure campaign --autopilot --seed 1 --autopilot-report "$work/report.json" ;;
    golden)
      seconds=600
      measure golden --scene "Space Scene" --seed 20260101 --seconds "$seconds" \
        --input "$root/tests/golden/space_flight.input" ;;
    *) echo "headless_flight: unknown run '$run' (flight, campaign, golden)" >&2; exit 2 ;;
  esac
done
