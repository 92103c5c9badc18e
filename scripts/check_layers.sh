#!/usr/bin/env bash
# The layer check: includes point one way only,
#   app -> content -> game/<subsystem> -> save -> platform -> engine,
# where platform/ implements what the engine declares (it may include the engine, never the
# other way). Inside game/ the subsystems stand in ranks of their own, each including only
# the ranks below it:
#   scenes -> workshop -> missions -> flight -> world -> audio -> core
# with extras on its own (it includes only core, and nothing includes it). game/core/ is the
# shared vocabulary: scene names, ids, the flight and run contexts and the game's events.
# A lower rank tells a higher one something through an event, never by including it.
# No file may reach itself through its includes (a circle), anywhere in the tree.
# Only platform/sdl/ and app/ may include SDL headers or platform/sdl/ ones.
# Tests, benchmarks and fuzz targets are not checked: they sit on top of what they test.
#
#   scripts/check_layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check_layers.sh --self-test   show that upward includes and circles are caught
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

game_rank_of() {  # the rank of a game subsystem; "alone" for one that stands by itself
  case "$1" in
    game/core) echo 0 ;;
    game/audio) echo 1 ;;
    game/world) echo 2 ;;
    game/flight) echo 3 ;;
    game/missions) echo 4 ;;
    game/workshop) echo 5 ;;
    game/scenes) echo 6 ;;
    game/extras) echo alone ;;
    *) echo unknown ;;
  esac
}

# Why `from` (a game folder) may not include from `to` (another game folder); empty when it may.
game_fault() {
  local from="$1" to="$2" fr tr
  fr="$(game_rank_of "$from")"
  tr="$(game_rank_of "$to")"
  if [[ "$fr" == unknown ]]; then echo "$from/ has no rank among the game's subsystems"; return; fi
  if [[ "$tr" == unknown ]]; then echo "$to/ has no rank among the game's subsystems"; return; fi
  [[ "$tr" == 0 ]] && return  # every subsystem speaks the core vocabulary
  if [[ "$tr" == alone ]]; then echo "$to/ stands alone: no other subsystem includes it"; return; fi
  if [[ "$fr" == alone ]]; then echo "$from/ stands alone: it includes only game/core/"; return; fi
  if (( tr >= fr )); then echo "$from/ may not include from $to/, a rank above it (post an event instead)"; fi
}

# The engine's one deliberate pair: component.h ends by including scene_object.h, so that
# Component::getComponent's body is seen wherever a component is written. Every other
# circle fails.
known_circle_edge="engine/component.h engine/scene_object.h"

check_tree() {
  local root="$1" faults=0 files=0 file folder rank line target tfolder trank edges
  edges="$(mktemp)"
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
      if [[ "$target" != */* ]]; then  # a header beside the file
        [[ -f "$root/$(dirname "$file")/$target" ]] && echo "$file $(dirname "$file")/$target" >>"$edges"
        continue
      fi
      if [[ "$target" == *..* ]]; then
        echo "$file:$number: includes $target: name an include from the top of the tree, without \"..\""
        faults=$((faults + 1))
        continue
      fi
      [[ -f "$root/$target" ]] && [[ "$file $target" != "$known_circle_edge" ]] && echo "$file $target" >>"$edges"
      tfolder="$(folder_of "$target")"
      trank="$(rank_of "$tfolder")"
      [[ -n "$trank" ]] || continue
      if [[ "$target" == platform/sdl/* && "$sdl_allowed" == 0 ]]; then
        echo "$file:$number: includes $target: only platform/sdl/ and app/ may include the SDL backends"
        faults=$((faults + 1))
      elif (( trank > rank )); then
        echo "$file:$number: includes $target: $folder/ may not include from $tfolder/, a layer above it"
        faults=$((faults + 1))
      elif [[ "$folder" == game/* && "$tfolder" == game/* && "$folder" != "$tfolder" ]]; then
        local why
        why="$(game_fault "$folder" "$tfolder")"
        if [[ -n "$why" ]]; then
          echo "$file:$number: includes $target: $why"
          faults=$((faults + 1))
        fi
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$root/$file" || true)
  done < <(cd "$root" && find engine platform save game content app \
             \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inc' \) -type f 2>/dev/null | sort)
  # A circle: tsort names the files of each loop it meets.
  local loops selves
  selves="$(awk '$1 == $2 { print "  " $1 }' "$edges")"  # tsort takes a file that includes itself as no loop
  if [[ -n "$selves" ]]; then
    echo "a file that includes itself:"
    echo "$selves"
    faults=$((faults + 1))
  fi
  if ! loops="$(tsort "$edges" 2>&1 >/dev/null)"; then
    echo "an include circle through:"
    grep -v 'input contains a loop' <<<"$loops" | sed 's/^tsort: /  /'
    faults=$((faults + 1))
  fi
  rm -f "$edges"
  if (( faults > 0 )); then
    echo "layers: $faults fault(s) against the layers" >&2
    return 1
  fi
  echo "layers: every include of $files files points down, and none runs in a circle"
}

if [[ "${1:-}" == "--self-test" ]]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/engine" "$tree/platform/sdl" "$tree/save" "$tree/content" "$tree/app"
  for sub in core audio world flight missions workshop scenes extras; do mkdir -p "$tree/game/$sub"; done
  for h in engine/engine.h save/records.h platform/http.h content/kit.h app/options.h platform/sdl/painter.h \
           game/core/events.h game/audio/sound.h game/world/id.h game/flight/hud.h game/missions/map.h \
           game/workshop/market.h game/scenes/loader.h game/extras/gate.h; do
    : >"$tree/$h"
  done
  printf '#include "engine/engine.h"\n#include "game/world/id.h"\n#include "game/audio/sound.h"\n#include "game/core/events.h"\n' \
    >"$tree/game/flight/ok.cpp"
  printf '#include "game/missions/map.h"\n#include "game/workshop/market.h"\n' >"$tree/game/scenes/ok.cpp"
  printf '#include "game/core/events.h"\n' >"$tree/game/extras/ok.cpp"
  printf '#include "engine/engine.h"\n' >"$tree/platform/ok.cpp"
  printf '#include <SDL.h>\n' >"$tree/platform/sdl/ok.cpp"
  printf '#include "content/kit.h"\n#include "game/extras/gate.h"\n#include <SDL.h>\n' >"$tree/app/ok.cpp"
  check_tree "$tree" >/dev/null 2>&1 || { check_tree "$tree" || true; echo "self-test: a clean tree was refused" >&2; exit 1; }
  for bad in 'save/bad.cpp:#include "game/world/id.h"' 'platform/bad.h:#include "save/records.h"' \
             'engine/bad.h:#include "platform/http.h"' 'game/flight/bad.cpp:#include "content/kit.h"' \
             'content/bad.cpp:#include "app/options.h"' \
             'game/world/bad.cpp:#include "game/flight/hud.h"' 'game/audio/bad.cpp:#include "game/scenes/loader.h"' \
             'game/flight/bad2.cpp:#include "game/flight/../missions/map.h"' \
             'game/core/bad.h:#include "game/audio/sound.h"' 'game/workshop/bad.cpp:#include "game/extras/gate.h"' \
             'game/extras/bad.cpp:#include "game/audio/sound.h"' 'game/nowhere/bad.cpp:#include "game/audio/sound.h"' \
             'game/world/bad.cpp:#include <SDL.h>' 'content/bad2.cpp:#include "platform/sdl/painter.h"'; do
    file="${bad%%:*}"
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "${bad#*:}" >"$tree/$file"
    if check_tree "$tree" >/dev/null 2>&1; then
      echo "self-test: $file (${bad#*:}) went unnoticed" >&2
      exit 1
    fi
    rm "$tree/$file"
  done
  # Circles: two headers of one folder, and three across the layers' own order.
  for circle in 'game/world/a.h:game/world/b.h' 'engine/x.h:engine/y.h:engine/z.h' 'game/core/self.h'; do
    IFS=: read -r -a ring <<<"$circle"
    for i in "${!ring[@]}"; do
      next="${ring[$(((i + 1) % ${#ring[@]}))]}"
      printf '#pragma once\n#include "%s"\n' "$next" >"$tree/${ring[$i]}"
    done
    if check_tree "$tree" >/dev/null 2>&1; then
      echo "self-test: the include circle $circle went unnoticed" >&2
      exit 1
    fi
    for f in "${ring[@]}"; do rm "$tree/$f"; done
  done
  check_tree "$tree" >/dev/null 2>&1 || { echo "self-test: the clean tree was refused after the faults" >&2; exit 1; }
  echo "self-test: upward includes, includes across the game's ranks, circles and stray SDL includes are caught"
  exit 0
fi

check_tree "${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
