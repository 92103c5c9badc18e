#!/usr/bin/env bash
# The golden flight: a headless 600 s flight of "Space Scene" with a fixed seed and input
# script, whose dump must equal tests/golden/space_flight.json byte for byte. It catches any
# change of flight behaviour, so a refactor can show it changed nothing.
#
#   scripts/golden.sh [SPACEGAME]            compare (default build/check/app/spacegame)
#   scripts/golden.sh --update [SPACEGAME]   write the expected dump anew
#
# Update only when flight behaviour changes on purpose, and say so in the commit message.
# SPACEGAME_UPDATE_GOLDEN=1 does the same as --update (for example through ctest -R Golden).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
update="${SPACEGAME_UPDATE_GOLDEN:-0}"
if [[ "${1:-}" == "--update" ]]; then update=1; shift; fi
game="${1:-$root/build/check/app/spacegame}"
expected="$root/tests/golden/space_flight.json"
[[ -x "$game" ]] || { echo "golden: no game at $game (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# In Turkish whatever the machine's language, so that the dump does not depend on it.
if ! "$game" --headless --language tr --scene "Space Scene" --seed 20260101 --seconds 600 \
    --input "$root/tests/golden/space_flight.input" --data-dir "$work/data" --dump "$work/dump.json" \
    >"$work/out.txt" 2>&1; then
  echo "golden: the flight did not finish:" >&2
  tail -n 20 "$work/out.txt" >&2
  exit 1
fi

if [[ "$update" == 1 ]]; then
  cp "$work/dump.json" "$expected"
  echo "golden: wrote $expected"
  exit 0
fi
if ! cmp -s "$work/dump.json" "$expected"; then
  echo "golden: the flight differs from $expected (first differences below)." >&2
  echo "golden: if the change is meant, run scripts/golden.sh --update and say so in the commit." >&2
  diff -u "$expected" "$work/dump.json" | head -n 60 >&2 || true
  exit 1
fi
echo "golden: the 600 s flight matches"
