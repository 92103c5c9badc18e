#!/usr/bin/env bash
# Kills the game with SIGKILL N times while it plays, and checks after each kill that nothing the
# child earned was lost: every save file decodes, coins never go down except by a purchase whose
# part is saved, mission progress never goes back, no damaged copy appears, and what a kill left
# behind is swept by the next save of that file.
#
# Half the kills come at a random moment; the other half at a chosen step of a save (creating
# the temporary, each write, flush, close, rename), through a shim preloaded into the game.
# The game plays at random (--monkey --monkey-profiles): flights collect coins, the workshop buys
# parts once it exists, every scene that --list-scenes names gets its turn, and children's profiles
# are added and removed in the menu and the picker, so kills fall into those too. Every child's
# files are checked in their own folder; a removed child's must stand whole in profiles/removed/.
#
#   scripts/kill-test.sh [N]        N kills (default 50); 1000 for the full run
#   SPACEGAME_BUILD=DIR             build folder with app/spacegame, app/savetool and the shim
#                                   (default build/check; build it first, see the README)
#   SPACEGAME_KILL_KEEP=1           keep the data folder of the run for a look afterwards
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPACEGAME_BUILD:-$root/build/check}"
runs="${1:-50}"
game="$build/app/spacegame"
tool="$build/app/savetool"
shim="$build/tests/kill/libkill_shim.so"
for need in "$game" "$tool" "$shim"; do
  [ -e "$need" ] || { echo "kill-test: $need is missing; build first (see the README)" >&2; exit 2; }
done
command -v jq >/dev/null || { echo "kill-test: jq is missing (scripts/deps.sh installs it)" >&2; exit 2; }
[[ "$runs" =~ ^[0-9]+$ ]] || { echo "usage: scripts/kill-test.sh [N]" >&2; exit 2; }

work="$(mktemp -d)"
data="$work/data"
mkdir -p "$data"
if [ "${SPACEGAME_KILL_KEEP:-}" = 1 ]; then echo "kill-test: data in $data" >&2; else trap 'rm -rf "$work"' EXIT; fi

mapfile -t scenes < <("$game" --list-scenes)
# Flights are where coins are earned, so they get more turns.
choices=()
for s in "${scenes[@]}"; do
  choices+=("$s")
  [ "$s" = "Space Scene" ] && choices+=("$s" "$s" "$s")
done

fail() { echo "kill-test: run $i ($how, scene \"$scene\", seed $seed): $*" >&2; exit 1; }

# Each child's files by folder number: 1 is the data folder itself, n is profiles/n.
folder_of() { if [ "$1" = 1 ]; then echo "$data"; else echo "$data/profiles/$1"; fi; }
listed() { if [ -e "$data/profiles.json" ]; then jq -r '.profiles[].folder' "$data/profiles.json"; else echo 1; fi; }
coins() { [ -e "$1/preferences.json" ] && jq -e '.values.collectedCoin.int // 0' "$1/preferences.json" || echo 0; }
spent() {
  [ -e "$1/market.list" ] || { echo 0; return; }
  "$tool" dump "$1/market.list" | jq '[._items[]? | select(. != null) | .value] | add // 0'
}
mission() {
  [ -e "$1/GamePrefs.dat" ] || { echo 0; return; }
  "$tool" dump "$1/GamePrefs.dat" | jq '.missionIndex'
}
temporaries() { find "$data" -maxdepth 1 -name '.*.??????' -printf '%f\n' | sort; }
mtime() { stat -c %Y.%y "$data/$1" 2>/dev/null || echo none; }

declare -A saved_past=()  # temporaries left by kills: how many saves of their file they outlived
kills=0 exits=0
declare -A last_coins=() last_spent=() last_mission=() last_place=()  # by folder number
last_coins[1]=0 last_spent[1]=0 last_mission[1]=0 last_place[1]="$data"
for ((i = 1; i <= runs; i++)); do
  seed=$((RANDOM * 32768 + RANDOM))
  scene="${choices[RANDOM % ${#choices[@]}]}"
  left_before="$(temporaries)"
  declare -A before=()
  for f in GamePrefs.dat spaceship.dat market.list preferences.json profiles.json; do before[$f]="$(mtime "$f")"; done
  args=(--headless --scene "$scene" --seed "$seed" --monkey "$seed" --monkey-profiles --data-dir "$data")
  # Now and then as one of the first three children, made if missing.
  ((RANDOM % 3)) || args+=(--profile $((1 + RANDOM % 3)))
  set +e
  if ((i % 2)); then
    step=$((1 + RANDOM % 60))
    how="at save step $step"
    # (the braces keep the shell's own "Killed" notice off the terminal)
    { SPACEGAME_KILL_STEP=$step LD_PRELOAD="$shim" timeout -s KILL 120 "$game" "${args[@]}" --seconds 900 \
      >/dev/null 2>"$work/stderr"; } 2>/dev/null
    rc=$?
  else
    how="at a random moment"
    # The game itself is the one killed (a wrapper killed in its place would leave it running on).
    "$game" "${args[@]}" --seconds 3000 >/dev/null 2>"$work/stderr" &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    { wait "$pid"; } 2>/dev/null
    rc=$?
  fi
  set -e
  case "$rc" in
    137) kills=$((kills + 1)) ;;
    0) exits=$((exits + 1)) ;;
    *) tail -5 "$work/stderr" >&2; fail "the game ended with status $rc" ;;
  esac

  if [ -e "$data/profiles.json" ]; then
    jq -e '.profiles | type == "array"' "$data/profiles.json" >/dev/null 2>&1 || fail "profiles.json is not whole"
  fi
  damaged="$(find "$data" -name '*.damaged*' -printf '%P ')"
  [ -z "$damaged" ] || fail "a file was found damaged: $damaged"

  # Every child known so far: still listed with its folder, or removed and kept whole in removed/.
  mapfile -t now_listed < <(listed)
  for n in "${now_listed[@]}"; do
    [ -n "${last_place[$n]:-}" ] || { last_place[$n]="$(folder_of "$n")"; last_coins[$n]=0 last_spent[$n]=0 last_mission[$n]=0; }
  done
  for n in "${!last_place[@]}"; do
    place="$(folder_of "$n")"
    if ! printf '%s\n' "${now_listed[@]}" | grep -qx "$n"; then
      place="$(find "$data/profiles/removed" -maxdepth 1 -regex ".*/$n\(-[0-9]+\)?" 2>/dev/null | sort | tail -1 || true)"
      # Killed after the list let the child go and before its folder was moved: the next start moves it.
      [ -n "$place" ] || [ ! -d "$data/profiles/$n" ] || place="$data/profiles/$n"
      [ -n "$place" ] || fail "profile $n is neither listed nor kept in profiles/removed/"
    fi
    if [ ! -d "$place" ]; then
      # Killed after the list took a new child in and before its folder was made: the next start
      # makes it, and there was nothing in it to lose.
      ((last_coins[$n] + last_spent[$n] + last_mission[$n] == 0)) || fail "the folder of profile $n is missing ($place)"
      continue
    fi
    for f in GamePrefs.dat spaceship.dat market.list; do
      [ -e "$place/$f" ] || continue
      "$tool" check "$place/$f" >/dev/null 2>"$work/check" || fail "profile $n: $f does not decode: $(cat "$work/check")"
    done
    if [ -e "$place/preferences.json" ]; then
      jq -e '.values | type == "object"' "$place/preferences.json" >/dev/null 2>&1 || fail "profile $n: preferences.json is not whole"
    fi
    now_coins="$(coins "$place")" now_spent="$(spent "$place")" now_mission="$(mission "$place")"
    ((now_spent >= last_spent[$n])) || fail "profile $n: the owned parts went down in value (${last_spent[$n]} to $now_spent)"
    ((now_coins >= last_coins[$n] - (now_spent - last_spent[$n]))) ||
      fail "profile $n: coins went down from ${last_coins[$n]} to $now_coins with $((now_spent - last_spent[$n])) spent on saved parts"
    ((now_mission >= last_mission[$n])) || fail "profile $n: the mission went back from ${last_mission[$n]} to $now_mission"
    last_coins[$n]=$now_coins last_spent[$n]=$now_spent last_mission[$n]=$now_mission last_place[$n]="$place"
  done

  # Whatever an earlier kill left beside a file is gone once that file has been saved again. (A kill
  # may fall between a save's rename and its sweep, so one save more is allowed for.)
  for t in $left_before; do
    name="${t#.}"
    name="${name%.??????}"
    name="${name%.damaged}"
    [ -e "$data/$t" ] || { unset "saved_past[$t]"; continue; }
    [ "$(mtime "$name")" != "${before[$name]:-none}" ] || continue
    saved_past[$t]=$((${saved_past[$t]:-0} + 1))
    ((saved_past[$t] < 3)) || fail "$t, left by an earlier kill, outlived ${saved_past[$t]} saves of $name"
  done
  unset before
done
echo "kill-test: $runs runs ($kills killed, $exits ended by themselves): every file whole;" \
  "the first child: coins ${last_coins[1]}, spent ${last_spent[1]}, mission ${last_mission[1]};" \
  "$(listed | wc -l) children listed, $( (find "$data/profiles/removed" -mindepth 1 -maxdepth 1 2>/dev/null || true) | wc -l) removed and kept"
