#!/usr/bin/env bash
# Plays the campaign with the pilot over several seeds and skills, each run headless from a
# fresh data directory, and prints one table row per run from the pilot's JSON reports.
#
#   scripts/campaign-report.sh [--binary PATH] [--seeds "1 2 3 4 5"] [--skills "0.2 0.5 0.9"]
#                              [--jobs 4] [--out DIR] [--seconds S] [--check]
#
# --check fails (exit 1) unless every run completed every mission; without it the table is all.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$root/build/check/app/spacegame
seeds="1 2 3 4 5"
skills="0.2 0.5 0.9"
jobs=4
out=
seconds=
check=0

usage() { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; }
while [[ $# -gt 0 ]]; do
  case $1 in
    --binary) binary=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --skills) skills=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --check) check=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "campaign-report: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
command -v jq >/dev/null || { echo "campaign-report: needs jq (scripts/deps.sh installs it)" >&2; exit 2; }
[[ -x $binary ]] || { echo "campaign-report: no game at $binary (build it first)" >&2; exit 2; }

if [[ -z $out ]]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

# One run: its own data directory, its report as JSON, its log kept beside it.
play() {
  local skill=$1 seed=$2 name="skill$1-seed$2"
  rm -rf "$out/$name"
  mkdir -p "$out/$name"
  "$binary" --headless --autopilot --autopilot-skill "$skill" --seed "$seed" --data-dir "$out/$name/data" \
    --autopilot-report "$out/$name.json" ${seconds:+--seconds "$seconds"} >"$out/$name/stdout" 2>"$out/$name/stderr" ||
    echo "campaign-report: $name exited with $?" >&2
}
export -f play
export binary out seconds
for skill in $skills; do for seed in $seeds; do echo "$skill $seed"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'play "$0" "$1"'

echo "| skill | seed | missions | flights | game time | game overs | flights per mission | range left at arrival |"
echo "|---|---|---|---|---|---|---|---|"
failed=0
for skill in $skills; do
  for seed in $seeds; do
    report=$out/skill$skill-seed$seed.json
    if [[ ! -s $report ]]; then
      echo "| $skill | $seed | no report | | | | | |"
      failed=1
      continue
    fi
    jq -r --arg skill "$skill" --arg seed "$seed" '
      def fmt: if . == null then "-" else (. * 100 | round | tostring) + "%" end;
      "| \($skill) | \($seed) | \(.missionsCompleted)/\(.missionCount) | \([.missions[].flights] | add // 0)"
      + " | \(.totalGameTime / 60 | round) min | \(.gameOvers)"
      + " | \([.missions[].flights | tostring] | join(" "))"
      + " | \([.missions[].rangeLeftAtArrival | fmt] | join(" ")) |"' "$report"
    jq -e '.missionCount > 0 and .missionsCompleted == .missionCount' "$report" >/dev/null || failed=1
  done
done
if [[ $check == 1 && $failed == 1 ]]; then
  echo "campaign-report: not every run completed the campaign (reports in $out)" >&2
  trap - EXIT
  exit 1
fi
