# Unity (jumbo) builds: each library and test program is compiled as a few large files, each
# pasting a batch of its .cpp files together, so the headers they share are parsed once per
# batch instead of once per file. SPACEGAME_UNITY=OFF builds file by file (the sanitizer build
# of scripts/test.sh does, so that every file keeps including what it uses).
#
# What a file keeps to itself meets its batch-mates, so scripts/check_unity_names.py (in the
# suite, whichever way the tree is built) fails when two files of one target keep the same name.
# A file that cannot share a batch gets the source property SKIP_UNITY_BUILD_INCLUSION with a
# comment saying why.
option(SPACEGAME_UNITY "Compile each library and test program in batches of files (a unity build)" ON)
# Batch sizes by measurement: the libraries, compiled at the build's level, save most in large
# batches; the test programs, at -O0 and many, keep the build's tail short in smaller ones.
set(SPACEGAME_UNITY_BATCH 32 CACHE STRING "How many .cpp files a unity batch of a library or program holds")
set(SPACEGAME_UNITY_TEST_BATCH 16 CACHE STRING "How many .cpp files a unity batch of a test program holds")

# Call once every target exists: makes every C++ target below `dir` with more than one .cpp a
# unity target and lists them all, with their files, in the build folder for the name check.
function(spacegame_unity dir)
  set(list_file ${PROJECT_BINARY_DIR}/unity-targets.txt)
  set(lines "")
  spacegame_targets_below(${dir} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(batched "")
    foreach(src ${sources})
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir})
      get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT skip)
        list(APPEND batched ${src})
      endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
      continue()
    endif()
    set(batch ${SPACEGAME_UNITY_BATCH})
    if(source_dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      set(batch ${SPACEGAME_UNITY_TEST_BATCH})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${SPACEGAME_UNITY} UNITY_BUILD_BATCH_SIZE ${batch})
    if(SPACEGAME_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # In a batch every .cpp is an included file, where GCC takes a type of an anonymous
      # namespace (as in a routine's frame) for a header's that each includer would define anew.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    string(JOIN "\t" line ${target} ${batched})
    list(APPEND lines "${line}")
  endforeach()
  string(JOIN "\n" text ${lines})
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${text}\n" @ONLY)
endfunction()
