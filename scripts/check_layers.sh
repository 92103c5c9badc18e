#!/usr/bin/env bash
# The layer check: includes point one way only,
#   app -> content -> game/<subsystem> -> save -> platform -> engine,
# where platform/ implements what the engine declares (it may include the engine, never the
# other way), and the game's subsystems under game/ may include each other.
# Only platform/sdl/ and app/ may include SDL headers or platform/sdl/ ones.
# Tests, benchmarks and fuzz targets are not checked: they sit on top of what they test.
#
#   scripts/check_layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check_layers.sh --self-test   show that an upward include is caught
set -euo pipefail

folder_of() {  # the layered folder of a path: its top folder, or game/<subsystem>
  case "$1" in
    game/*/*) local rest="${1#game/}"; echo "game/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

rank_of() {  # the layer of a folder; empty when the folder is not layered
  case "$1" in
    engine) echo 0 ;;
    platform) echo 1 ;;
    save) echo 2 ;;
    game/*) echo 3 ;;
    content) echo 4 ;;
    app) echo 5 ;;
    *) echo "" ;;
  esac
}

check_tree() {
  local root="$1" faults=0 files=0 file folder rank line target tfolder trank
  while IFS= read -r file; do
    files=$((files + 1))
    folder="$(folder_of "$file")"
    rank="$(rank_of "$folder")"
    [[ -n "$rank" ]] || continue
    local sdl_allowed=0
    [[ "$file" == platform/sdl/* || "$folder" == app ]] && sdl_allowed=1
    while IFS= read -r line; do
      local number="${line%%:*}" text="${line#*:}"
      if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"](SDL[^\>\"]*)[\>\"] ]]; then
        if [[ "$sdl_allowed" == 0 ]]; then
          echo "$file:$number: includes ${BASH_REMATCH[1]}: only platform/sdl/ and app/ may include SDL"
          faults=$((faults + 1))
        fi
        continue
      fi
      [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      target="${BASH_REMATCH[1]}"
      [[ "$target" == */* ]] || continue  # a header beside the file
      tfolder="$(folder_of "$target")"
      trank="$(rank_of "$tfolder")"
      [[ -n "$trank" ]] || continue
      if [[ "$target" == platform/sdl/* && "$sdl_allowed" == 0 ]]; then
        echo "$file:$number: includes $target: only platform/sdl/ and app/ may include the SDL backends"
        faults=$((faults + 1))
      elif (( trank > rank )); then
        echo "$file:$number: includes $target: $folder/ may not include from $tfolder/, a layer above it"
        faults=$((faults + 1))
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$root/$file" || true)
  done < <(cd "$root" && find engine platform save game content app \
             \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inc' \) -type f 2>/dev/null | sort)
  if (( faults > 0 )); then
    echo "layers: $faults include(s) against the layers" >&2
    return 1
  fi
  echo "layers: every include of $files files points down"
}

if [[ "${1:-}" == "--self-test" ]]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/engine" "$tree/platform/sdl" "$tree/save" "$tree/game/world" "$tree/game/flight" "$tree/content" "$tree/app"
  printf '#include "engine/engine.h"\n#include "game/flight/hud.h"\n' >"$tree/game/world/ok.cpp"
  printf '#include "engine/engine.h"\n' >"$tree/platform/ok.cpp"
  printf '#include <SDL.h>\n' >"$tree/platform/sdl/ok.cpp"
  printf '#include "content/kit.h"\n#include <SDL.h>\n' >"$tree/app/ok.cpp"
  check_tree "$tree" >/dev/null 2>&1 || { echo "self-test: a clean tree was refused" >&2; exit 1; }
  for bad in 'save/bad.cpp:#include "game/world/id.h"' 'platform/bad.h:#include "save/records.h"' \
             'engine/bad.h:#include "platform/http.h"' 'game/flight/bad.cpp:#include "content/kit.h"' 'content/bad.cpp:#include "app/spacegame/options.h"' \
             'game/world/bad.cpp:#include <SDL.h>' 'content/bad2.cpp:#include "platform/sdl/painter.h"'; do
    file="${bad%%:*}"
    printf '%s\n' "${bad#*:}" >"$tree/$file"
    if check_tree "$tree" >/dev/null 2>&1; then
      echo "self-test: $file (${bad#*:}) went unnoticed" >&2
      exit 1
    fi
    rm "$tree/$file"
  done
  echo "self-test: upward includes and stray SDL includes are caught"
  exit 0
fi

check_tree "${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
