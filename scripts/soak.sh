#!/usr/bin/env bash
# Plays the game headless for HOURS of simulated time, at random (--monkey: taps on the buttons a
# child could see, steering, turbo, pauses and restarts), in runs of ten simulated minutes that
# start in each scene --list-scenes names in turn, over many seeds. Fails on an error line, a
# crash, the object count of a scene or the memory growing more than 5 % after the warm-up, or a
# save file that does not decode.
#
#   scripts/soak.sh [HOURS]          simulated hours (default 1); 8 for the full run
#   SPACEGAME_BUILD=DIR              build folder with app/spacegame and app/savetool (default build/check)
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

readonly run_seconds=600 warmup_seconds=120 runs_per_seed=3
runs=$(awk -v h="$hours" -v r="$run_seconds" 'BEGIN { n = int(h * 3600 / r + 0.999); print (n < 1 ? 1 : n) }')
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t scenes < <("$game" --list-scenes)
unbuilt_noted="" notes=0

fail() { echo "soak: run $i (scene \"$scene\", seed $seed): $*" >&2; exit 1; }

start=$SECONDS
for ((i = 0; i < runs; i++)); do
  seed=$((1000 + i / runs_per_seed))
  data="$work/data-$seed"  # a few runs share a seed's folder, so progress carries over
  scene="${scenes[i % ${#scenes[@]}]}"
  stats="$work/stats-$i"
  set +e
  timeout 600 "$game" --headless --scene "$scene" --seconds "$run_seconds" --seed "$((seed * 7919 + i))" \
    --monkey "$((seed + i))" --data-dir "$data" --stats-file "$stats" >/dev/null 2>"$work/stderr"
  rc=$?
  set -e
  ((rc == 0)) || { tail -5 "$work/stderr" >&2; fail "the game ended with status $rc"; }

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
  done < <(grep '^error: ' "$work/stderr" || true)

  # Figures: TIME SCENE OBJECTS RSS_KB KEPT. The warm-up (and a scene's first two minutes) sets the marks;
  # objects kept across scenes (KEPT) are held to their count at the end of the warm-up.
  if ! verdict="$(awk -F'\t' -v warm="$warmup_seconds" -v noteonly="${SPACEGAME_SOAK_GROWTH_NOTE_ONLY:-}" '
      function grew(what) { if (noteonly) { if (!noted) print "NOTE " what; noted = 1 } else { print what; bad = 1; exit } }
      { t = $1; s = $2; o = $3; m = $4; k = $5
        if (t < warm && k > kept) kept = k
        if (!(s in seen)) seen[s] = t
        if (t < warm || t < seen[s] + warm) {
          if (o > objects[s]) objects[s] = o
          if (m > memory) memory = m
          next
        }
        if (o > objects[s] * 1.05) grew(sprintf("objects in %s grew from %d to %d at %d s", s, objects[s], o, t))
        if (m > memory * 1.05) grew(sprintf("memory grew from %d KB to %d KB at %d s", memory, m, t))
        if (k > kept * 1.05) grew(sprintf("objects kept across scenes grew from %d to %d at %d s (in %s)", kept, k, t, s))
      }
      END { if (!bad) printf "%d KB", memory; exit bad }' "$stats")"; then
    fail "$verdict"
  fi
  if [[ "$verdict" == NOTE* ]]; then
    note="${verdict%%$'\n'*}"
    echo "soak: note: run $i (scene \"$scene\", seed $seed): ${note#NOTE }" >&2
    notes=$((notes + 1))
    verdict="${verdict##*$'\n'}"
  fi

  for f in GamePrefs.dat spaceship.dat market.list; do
    [ -e "$data/$f" ] || continue
    "$tool" check "$data/$f" >/dev/null 2>"$work/check" || fail "$f does not decode: $(cat "$work/check")"
  done
  if [ -e "$data/preferences.json" ]; then
    jq -e '.values | type == "object"' "$data/preferences.json" >/dev/null 2>&1 || fail "preferences.json does not parse"
  fi
done
echo "soak: $runs runs of $run_seconds simulated seconds ($hours simulated hours, $(((runs + runs_per_seed - 1) / runs_per_seed)) seeds," \
  "scenes: ${scenes[*]}) in $((SECONDS - start)) s: no error, every file whole," \
  "$( ((notes)) && echo "growth noted in $notes runs" || echo "no growth"); last run at $verdict"
