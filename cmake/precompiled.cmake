# Precompiled headers: the standard library (and, for the tests, GoogleTest) is parsed once per
# build instead of once per file. Each set is compiled by one small target and reused by the
# others, so it is built twice in all, not once per target.
#
# Off by default under ccache, which cannot cache a file compiled against a precompiled header
# without sloppiness settings, and on a rebuild caches better without one. Files keep including
# what they use, so a build without them (every ccache build) still checks the includes.
set(spacegame_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(spacegame_pch_default OFF)
endif()
option(SPACEGAME_PCH "Precompile the standard library and GoogleTest headers" ${spacegame_pch_default})

set(spacegame_pch_std ${CMAKE_CURRENT_LIST_DIR}/pch/std.h)

# Call once every target exists: gives each C++ target below `dir` one of the two header sets.
function(spacegame_precompile dir)
  if(NOT SPACEGAME_PCH)
    return()
  endif()
  # GCC 12 loses the system-header mark of what a precompiled header brings, so its known false
  # alarms about std::string's inlined copies (bounds, overflow, overread, overlap) would reach
  # user code. Builds without the headers (every ccache build) keep these warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(spacegame_pch_quiet -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
  add_library(spacegame_pch_std OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch/pch.cpp)
  target_precompile_headers(spacegame_pch_std PRIVATE ${spacegame_pch_std})
  if(TARGET test_support)
    target_precompile_headers(test_support PRIVATE ${spacegame_pch_std} <gtest/gtest.h>)
    target_compile_options(test_support PRIVATE ${spacegame_pch_quiet})
  endif()
  spacegame_targets_below(${dir} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^spacegame_pch_std$|^test_support$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    # The tests' folder compiles at -O0, which the standard set (built at the build's level)
    # cannot serve: its programs without GoogleTest (the kill test's helpers) go without.
    if(NOT links MATCHES "test_support" AND source_dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      continue()
    endif()
    target_compile_options(${target} PRIVATE ${spacegame_pch_quiet})
    # What links GoogleTest reuses the tests' set, the rest the standard library's.
    if(links MATCHES "test_support")
      target_precompile_headers(${target} REUSE_FROM test_support)
    else()
      target_precompile_headers(${target} REUSE_FROM spacegame_pch_std)
    endif()
  endforeach()
endfunction()
