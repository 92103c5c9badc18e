#!/usr/bin/env bash
# The soak's verdict on small figure files: what play sets once passes, what leaks fails.
# Lines are TIME SCENE OBJECTS RSS_KB KEPT ENTRY (the --stats-file format).
set -euo pipefail
verdict="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/soak_verdict.awk"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# line TIME SCENE OBJECTS [KEPT] [ENTRY] [RSS_KB]
line() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${6:-20000}" "${4:-7}" "${5:-0}"; }
# visit FROM TO SCENE OBJECTS [KEPT]: a scene loaded at FROM, one line every 10 s until TO
visit() {
  line "$1" "$3" "$4" "${5:-7}" 1
  for ((t = $1 + 10; t < $2; t += 10)); do line "$t" "$3" "$4" "${5:-7}"; done
}

expect() {  # expect pass|fail NAME [TEXT]: the verdict on $work/NAME
  local want="$1" name="$2" text="${3:-}" out rc=0
  out="$(awk -F'\t' -v warm=120 -f "$verdict" "$work/$name")" || rc=$?
  if [ "$want" = pass ] && ((rc != 0)); then
    echo "FAIL $name: should pass, got: $out"; failures=$((failures + 1))
  elif [ "$want" = fail ] && { ((rc == 0)) || [[ "$out" != *"$text"* ]]; }; then
    echo "FAIL $name: should fail with \"$text\", got ($rc): $out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# A hull browsed late in a long workshop visit leaves the previous hull on the turntable's back
# mount: one spaceship more (16 objects), once.
{ visit 0 130 Menu 116; line 130 SpaceBuilder 261 7 1
  for ((t = 140; t < 600; t += 10)); do line "$t" SpaceBuilder $((t < 400 ? 277 : 293)); done
  visit 600 700 Menu 117; } >"$work/hull-browsed-late"
expect pass hull-browsed-late

# The spaceship carried into the ramp is kept across scenes on every visit there, and kept for
# a moment in the workshop while the launch's loading panel shows.
{ visit 0 200 Menu 116; visit 200 300 SpaceBuilder 261; line 300 SpaceBuilder 262 23
  visit 302 320 Ramp 91 23; visit 320 400 "Space Scene" 792
  visit 400 500 SpaceBuilder 261; line 500 SpaceBuilder 262 23; visit 502 520 Ramp 91 23
  visit 520 600 "Space Scene" 792; } >"$work/carried-into-ramp"
expect pass carried-into-ramp

# A workshop that holds the last flight's spaceship on a later visit.
{ visit 0 200 Menu 116; visit 200 300 SpaceBuilder 261; visit 300 400 "Space Scene" 792
  visit 400 600 SpaceBuilder 277; } >"$work/workshop-entered-with-a-spare"
expect fail workshop-entered-with-a-spare "SpaceBuilder held 277 objects when loaded at 400 s"

# A spaceship that outlives its flight into the menu.
{ visit 0 100 Menu 116; visit 100 200 SpaceBuilder 277; visit 200 300 Menu 116; visit 300 400 "Space Scene" 792
  visit 400 600 Menu 116 23; } >"$work/kept-after-flight"
expect fail kept-after-flight "23 objects were kept across scenes when Menu loaded at 400 s"

# A flight that gains an object every ten seconds and never lets it go.
{ for ((t = 0, o = 892; t < 600; t += 10, o++)); do line "$t" "Space Scene" "$o" 7 $((t == 0)); done; } >"$work/flight-leaks"
expect fail flight-leaks "objects in Space Scene kept rising"

# Memory that keeps climbing after the warm-up.
{ for ((t = 0; t < 600; t += 10)); do line "$t" Menu 116 7 $((t == 0)) $((20000 + t * 4)); done; } >"$work/memory-climbs"
expect fail memory-climbs "memory grew from"

((failures == 0)) || { echo "$failures verdicts wrong"; exit 1; }
