#!/usr/bin/env bash
# Times clean Release builds with tests of another tree (the baseline) and of this one, side by
# side on the same machine: rounds interleave the two so that a change in the machine's load
# falls on both. ccache is kept out. Prints each round's times (wall clock, and processor time,
# which moves less with the load) with the load, then the medians and their ratios (this tree /
# baseline).
#
#   scripts/build-time.sh BASELINE_DIR [--rounds N] [--jobs N] [--work DIR]
#
# The build folders go under --work (default: a fresh folder in /tmp), never into either tree's
# sources, and are removed at the end.
set -euo pipefail

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
}

baseline="" rounds=2 jobs=8 work=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "build-time: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) [[ -z "$baseline" ]] || { echo "build-time: one baseline only" >&2; exit 2; }; baseline="$1"; shift ;;
  esac
done
[[ -n "$baseline" ]] || { usage >&2; exit 2; }
[[ -f "$baseline/CMakeLists.txt" ]] || { echo "build-time: $baseline holds no CMakeLists.txt" >&2; exit 2; }
[[ "$rounds" =~ ^[1-9][0-9]*$ && "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build-time: rounds and jobs are whole numbers" >&2; exit 2; }

head_dir="$(cd "$(dirname "$0")/.." && pwd)"
baseline="$(cd "$baseline" && pwd)"
created_work=0
if [[ -z "$work" ]]; then
  work="$(mktemp -d /tmp/build-time.XXXXXX)"
  created_work=1
fi
mkdir -p "$work"
finished=0
cleanup() {
  rm -rf "$work/baseline" "$work/head"
  # The logs stay when a build failed, for reading.
  if [[ $finished == 1 ]]; then rm -f "$work"/{baseline,head}.{configure,build}.log; fi
  if [[ $created_work == 1 ]]; then rmdir "$work" 2>/dev/null || true; fi
}
trap cleanup EXIT

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
export CCACHE_DISABLE=1

# One clean build: configure (not timed), then the timed build. Prints its wall-clock seconds and
# the processor seconds (user + system) of everything it ran: the second moves less with the load.
clean_build() {
  local src="$1" dir="$2"
  rm -rf "$dir"
  cmake -S "$src" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSPACEGAME_TESTS=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER= >"$dir.configure.log" 2>&1 ||
    { echo "build-time: configuring $src failed, see $dir.configure.log" >&2; exit 1; }
  local TIMEFORMAT='%R %U %S' times
  times="$({ time cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1; } 2>&1)" ||
    { echo "build-time: building $src failed, see $dir.build.log" >&2; exit 1; }
  awk '{ printf "%.1f %.0f\n", $1, $2 + $3 }' <<<"$times"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "baseline: $baseline ($(git -C "$baseline" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "head:     $head_dir ($(git -C "$head_dir" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "jobs: $jobs, rounds: $rounds, cores: $(nproc)"
base_times=() head_times=() base_cpu=() head_cpu=()
for ((r = 1; r <= rounds; r++)); do
  for which in baseline head; do
    [[ $which == baseline ]] && src="$baseline" || src="$head_dir"
    before="$(load)"
    read -r t cpu < <(clean_build "$src" "$work/$which")
    [[ -n "$t" ]] || exit 1
    after="$(load)"
    printf 'round %d  %-8s  %6s s  (processor %5s s)   load before %s, after %s\n' "$r" "$which" "$t" "$cpu" "$before" "$after"
    if [[ $which == baseline ]]; then base_times+=("$t") base_cpu+=("$cpu"); else head_times+=("$t") head_cpu+=("$cpu"); fi
  done
done
b="$(printf '%s\n' "${base_times[@]}" | median)"
h="$(printf '%s\n' "${head_times[@]}" | median)"
bc_="$(printf '%s\n' "${base_cpu[@]}" | median)"
hc="$(printf '%s\n' "${head_cpu[@]}" | median)"
printf 'median   baseline %s s, head %s s, head/baseline %.2f\n' "$b" "$h" "$(echo "$h / $b" | bc -l)"
printf 'processor baseline %s s, head %s s, head/baseline %.2f\n' "$bc_" "$hc" "$(echo "$hc / $bc_" | bc -l)"
finished=1
