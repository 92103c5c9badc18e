# One library per source folder: every .cpp directly in the folder (and in the
# sub-folders named in SUBDIRS) becomes part of it. Game folders reach each other in
# both directions, so a dependency on another folder's library is taken only if that
# library exists, and static-library cycles are left to CMake to repeat on the link line.
function(spacegame_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set(deps "")
  foreach(dep ${ARG_DEPENDS})
    if(dep MATCHES "::")
      list(APPEND deps ${dep})
    else()
      list(APPEND deps "$<TARGET_NAME_IF_EXISTS:${dep}>")
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps} PRIVATE ${ARG_PRIVATE_DEPENDS})
  set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 3)
endfunction()
