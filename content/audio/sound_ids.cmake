# The sound ids as names: from the rows of clips.cmake, a header the game includes as
# "game/audio/sound_ids.h" (in the build's generated folder), so no id is copied by hand.
# Each player is a namespace of sound_id, each clip a constant: Sound 7 "greeting" becomes
# sound_id::sound::kGreeting = 7.

# "arrive_jupiter" -> "kArriveJupiter"
function(spacegame_sound_constant out_var name)
  string(REPLACE "_" ";" words "${name}")
  set(constant "k")
  foreach(word ${words})
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND constant "${first}${rest}")
  endforeach()
  set(${out_var} "${constant}" PARENT_SCOPE)
endfunction()

# Writes the header from the rows collected as "player:id:name"; two rows of one player may
# share neither an id nor a name. The file changes only when an id does, so adding a clip
# rebuilds only what plays sounds.
function(spacegame_write_sound_ids out rows)
  set(players Sound Managers Other Music Rocket)
  set(body "")
  foreach(player ${players})
    string(TOLOWER "${player}" space)
    set(lines "")
    set(seen_ids "")
    set(seen_names "")
    foreach(row ${rows})
      string(REPLACE ":" ";" fields "${row}")
      list(GET fields 0 row_player)
      list(GET fields 1 id)
      list(GET fields 2 name)
      if(NOT row_player STREQUAL player)
        continue()
      endif()
      if(NOT id MATCHES "^[0-9]+$")
        message(FATAL_ERROR "clip ${name}: the id of a ${player} row must be a whole number, not ${id}")
      endif()
      if(id IN_LIST seen_ids)
        message(FATAL_ERROR "clip ${name}: ${player} already has a clip with id ${id}")
      endif()
      spacegame_sound_constant(constant "${name}")
      if(constant IN_LIST seen_names)
        message(FATAL_ERROR "clip ${name}: ${player} already has a clip named ${constant}")
      endif()
      list(APPEND seen_ids ${id})
      list(APPEND seen_names ${constant})
      string(APPEND lines "inline constexpr int32_t ${constant} = ${id};\n")
    endforeach()
    string(APPEND body "\n/// Ids of the \"${player}\" player.\nnamespace ${space} {\n${lines}}  // namespace ${space}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${out}" CONTENT "#pragma once
// Made by the build from content/audio/clips.cmake: every sound id by its clip's name. Do not edit;
// add or change a row of clips.cmake instead.

#include <cstdint>

namespace sound_id {
${body}
}  // namespace sound_id
" @ONLY)
endfunction()
