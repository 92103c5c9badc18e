# The sound-id header as the build writes it from the rows of clips.cmake: a new row gets its
# constant, and two rows of one player sharing an id or a name stop the build.
#   cmake -DSOURCE=<repository> -DOUT=<folder> -DCASE=<case> -P sound_ids_check.cmake
cmake_minimum_required(VERSION 3.20)
include(${SOURCE}/content/audio/sound_ids.cmake)
set(header ${OUT}/sound_ids_${CASE}.h)
if(CASE STREQUAL "new_rows")
  spacegame_write_sound_ids(${header}
    "Sound:0:button;Sound:7:greeting;Managers:3:button;Managers:19:arrive_pluto;Other:18:sparkle_twice")
  file(READ ${header} text)
  foreach(expected
      "namespace sound {\ninline constexpr int32_t kButton = 0;\ninline constexpr int32_t kGreeting = 7;\n}"
      "namespace managers {\ninline constexpr int32_t kButton = 3;\ninline constexpr int32_t kArrivePluto = 19;\n}"
      "namespace other {\ninline constexpr int32_t kSparkleTwice = 18;\n}"
      "namespace music {\n}")
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the header lacks:\n${expected}\nit reads:\n${text}")
    endif()
  endforeach()
elseif(CASE STREQUAL "same_id")
  spacegame_write_sound_ids(${header} "Sound:7:greeting;Sound:7:greeting_again")
elseif(CASE STREQUAL "same_name")
  spacegame_write_sound_ids(${header} "Other:1:pop;Other:2:pop")
elseif(CASE STREQUAL "id_not_a_number")
  spacegame_write_sound_ids(${header} "Other:x1:pop")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
