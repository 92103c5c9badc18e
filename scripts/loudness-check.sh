#!/usr/bin/env bash
# How loud a child hears the game, measured to EBU R128 (libebur128):
#   1. every clip of content/audio/clips.cmake at the volume its player gives it, through the
#      mix's make-up gain: narration, cheers, effects, the hum and the music against the targets;
#   2. every scene recorded from SDL's disk audio driver in a window under Xvfb, in each language,
#      and the whole game played from the splash (in Turkish): integrated loudness, the loudest 3 s
#      and the true peak, which must stay at or under the mix's ceiling (-1 dBTP).
#
#   scripts/loudness-check.sh [BUILD]    (default build/check, configured with -DSPACEGAME_BENCH=ON)
#
# Exits 1 when a target is missed. Needs xvfb-run and libebur128 (scripts/deps.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/check}"
game="$build/app/spacegame"
meter="$build/bench/bench_loudness_check"
for f in "$game" "$meter"; do
  [[ -x "$f" ]] || { echo "loudness-check: no $f (build with -DSPACEGAME_BENCH=ON first)" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "loudness-check: xvfb-run is missing (scripts/deps.sh)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

echo "== clips as heard"
"$meter" clips || status=1

# Records SECONDS of the game started with ARGS into NAME.raw.
record() {
  local name=$1 seconds=$2
  shift 2
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --seconds "$seconds" --window-size 1280x720 --data-dir "$work/data-$name" "$@" >/dev/null 2>&1 || true
}

# Every language that has a voice in the sound table.
languages=$(sed -n 's/^spacegame_voice(\([a-z][a-z]\) .*/\1/p' "$root/content/audio/clips.cmake")

echo
echo "== recordings"
while IFS= read -r scene; do
  [[ -n "$scene" ]] || continue
  for language in $languages; do
    tag=${scene// /_}-$language
    record "$tag" 12 --scene "$scene" --seed 7 --language "$language"
    "$meter" raw "$scene ($language)" "$work/$tag.raw" || status=1
  done
done < <("$game" --list-scenes)
record whole 44 --seed 21 --fixed-step --language tr --input "$root/tests/app_window/whole_game.input"
"$meter" raw "whole game" "$work/whole.raw" || status=1

exit $status
