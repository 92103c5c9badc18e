#!/usr/bin/env bash
# Plays the game headless for HOURS of simulated time, at random (--monkey: taps on the buttons a
# child could see, steering, turbo, pauses and restarts), in runs of ten simulated minutes that
# start in each scene --list-scenes names in turn, over many seeds. Fails on an error line, a
# crash, growth (scripts/soak_verdict.awk: a scene loaded again holding more than it did the first
# time, objects that keep rising within a visit, memory more than 5 % over the warm-up), or a save
# file that does not decode.
#
#   scripts/soak.sh [HOURS]          simulated hours (default 1); 8 for the full run
#   SPACEGAME_BUILD=DIR              build folder with app/spacegame and app/savetool (default build/check)
#   SPACEGAME_JOBS=N                 seeds played side by side (default 1); a seed's runs stay in order
#   SPACEGAME_SOAK_GROWTH_NOTE_ONLY=1
#                                    growth of objects or memory is noted instead of failing the run
#   SPACEGAME_SOAK_UNBUILT_SCENES_OK=1
#                                    a request for a scene that the game does not have yet (not in
#                                    --list-scenes) is noted instead of failing the run
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPACEGAME_BUILD:-$root/build/check}"
hours="${1:-1}"
game="$build/app/spacegame"
tool="$build/app/savetool"
for need in "$game" "$tool"; do
  [ -e "$need" ] || { echo "soak: $need is missing; build first (see the README)" >&2; exit 2; }
done
command -v jq >/dev/null || { echo "soak: jq is missing (scripts/deps.sh installs it)" >&2; exit 2; }
[[ "$hours" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "usage: scripts/soak.sh [HOURS]" >&2; exit 2; }
parallel="${SPACEGAME_JOBS:-1}"
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "soak: SPACEGAME_JOBS must be a whole number from 1" >&2; exit 2; }

readonly run_seconds=600 warmup_seconds=120 runs_per_seed=3
runs=$(awk -v h="$hours" -v r="$run_seconds" 'BEGIN { n = int(h * 3600 / r + 0.999); print (n < 1 ? 1 : n) }')
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t scenes < <("$game" --list-scenes)
unbuilt_noted=""

fail() { echo "soak: run $i (scene \"$scene\", seed $seed): $*" >&2; exit 1; }

# The runs of seed group $1, in order: they share the seed's data folder, so progress carries over.
play_seed() {
  local first=$(($1 * runs_per_seed)) i
  for ((i = first; i < runs && i < first + runs_per_seed; i++)); do play_run "$i"; done
}

play_run() {
  local i="$1" seed scene data stats line wanted verdict note f
  seed=$((1000 + i / runs_per_seed))
  data="$work/data-$seed"  # a few runs share a seed's folder, so progress carries over
  scene="${scenes[i % ${#scenes[@]}]}"
  stats="$work/stats-$i"
  local stderr="$work/stderr-$i" check="$work/check-$i" rc
  set +e
  timeout 600 "$game" --headless --scene "$scene" --seconds "$run_seconds" --seed "$((seed * 7919 + i))" \
    --monkey "$((seed + i))" --data-dir "$data" --stats-file "$stats" >/dev/null 2>"$stderr"
  rc=$?
  set -e
  ((rc == 0)) || { tail -5 "$stderr" >&2; fail "the game ended with status $rc"; }

  while IFS= read -r line; do
    if [ "${SPACEGAME_SOAK_UNBUILT_SCENES_OK:-}" = 1 ] && [[ "$line" =~ there\ is\ no\ scene\ named\ \"(.*)\" ]]; then
      wanted="${BASH_REMATCH[1]}"
      if ! printf '%s\n' "${scenes[@]}" | grep -qxF "$wanted"; then
        [[ "$unbuilt_noted" == *"[$wanted]"* ]] || echo "soak: note: the game asks for \"$wanted\", which is not built yet" >&2
        unbuilt_noted+="[$wanted]"
        continue
      fi
    fi
    fail "error line: $line"
  done < <(grep '^error: ' "$stderr" || true)

  # What may and may not grow is scripts/soak_verdict.awk's to say.
  if ! verdict="$(awk -F'\t' -v warm="$warmup_seconds" -v noteonly="${SPACEGAME_SOAK_GROWTH_NOTE_ONLY:-}" \
      -f "$root/scripts/soak_verdict.awk" "$stats")"; then
    fail "$verdict"
  fi
  if [[ "$verdict" == NOTE* ]]; then
    note="${verdict%%$'\n'*}"
    echo "soak: note: run $i (scene \"$scene\", seed $seed): ${note#NOTE }" >&2
    echo "$i" >>"$work/noted"
    verdict="${verdict##*$'\n'}"
  fi
  echo "$verdict" >"$work/memory-$i"

  for f in GamePrefs.dat spaceship.dat market.list; do
    [ -e "$data/$f" ] || continue
    "$tool" check "$data/$f" >/dev/null 2>"$check" || fail "$f does not decode: $(cat "$check")"
  done
  if [ -e "$data/preferences.json" ]; then
    jq -e '.values | type == "object"' "$data/preferences.json" >/dev/null 2>&1 || fail "preferences.json does not parse"
  fi
}

start=$SECONDS
seeds=$(((runs + runs_per_seed - 1) / runs_per_seed))
failed=0
for ((g = 0; g < seeds && !failed; g++)); do
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || failed=1; done
  ((failed)) || play_seed "$g" &
done
while (($(jobs -rp | wc -l) > 0)); do wait -n || failed=1; done
((failed == 0)) || exit 1
notes=0
[ -e "$work/noted" ] && notes=$(wc -l <"$work/noted")
verdict="$(cat "$work/memory-$((runs - 1))")"
echo "soak: $runs runs of $run_seconds simulated seconds ($hours simulated hours, $seeds seeds, $parallel at a time," \
  "scenes: ${scenes[*]}) in $((SECONDS - start)) s: no error, every file whole," \
  "$( ((notes)) && echo "growth noted in $notes runs" || echo "no growth"); last run at $verdict"
