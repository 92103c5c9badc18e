#!/usr/bin/env bash
# The crash-state check: the game plays ROUNDS rounds (a visit to the workshop, where it buys at
# random, and a flight, where it collects coins) with every file operation of its saves recorded
# by the shim tests/kill preloads; then every state of the data folder a power cut could leave is
# built from that record and checked (see tests/kill/crash_states.cpp): each save file decodes and
# holds its old or its new value, and the game starts on each state finding nothing damaged.
#
#   scripts/crash-test.sh [ROUNDS]    default 1 (the suite's short form); 20 for the long run
#   SPACEGAME_BUILD=DIR               build folder (default build/check)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPACEGAME_BUILD:-$root/build/check}"
rounds="${1:-1}"
[[ "$rounds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/crash-test.sh [ROUNDS]" >&2; exit 2; }
game="$build/app/spacegame"
shim="$build/tests/kill/libkill_shim.so"
check="$build/tests/kill/crash_states"
for need in "$game" "$shim" "$check"; do
  [ -e "$need" ] || { echo "crash-test: $need is missing; build first (see the README)" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data" "$work/states"
play() {  # scene seed seconds
  "$game" --headless --scene "$1" --seed "$2" --monkey "$2" --seconds "$3" --data-dir "$data" >/dev/null 2>>"$work/stderr"
}
# The old values: a campaign under way, with coins to spend.
play "Space Scene" 7 120
play SpaceBuilder 7 20
cp -a "$data" "$work/initial"
rm -f "$work/initial/spacegame.lock"
for ((r = 1; r <= rounds; r++)); do
  SPACEGAME_CRASH_DIR="$data" SPACEGAME_CRASH_LOG="$work/ops.log" LD_PRELOAD="$shim" play SpaceBuilder "$((r + 10))" 20
  SPACEGAME_CRASH_DIR="$data" SPACEGAME_CRASH_LOG="$work/ops.log" LD_PRELOAD="$shim" play "Space Scene" "$((r + 10))" 60
done
"$check" "$work/initial" "$work/ops.log" "$work/states" "$game"
