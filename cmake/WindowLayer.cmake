# Helpers for the window layer in gui/platform: several libraries from the
# folders of one directory, and one test executable for all of them.

# orvik_add_layer_library(<name> FOLDERS <folders...> [DEPENDS <libraries...>])
# The library takes the .cpp files directly in the given folders.
function(orvik_add_layer_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  orvik_add_library(${name} ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# orvik_add_layer_tests(<suite> LIBS <libraries...>)
# Builds <suite>_tests from tests/*.cpp; each file in benchmarks/ becomes a
# benchmark executable <suite>_<file>.
function(orvik_add_layer_tests suite)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    orvik_add_test_suite(${suite} SOURCES ${tests} LIBS ${ARG_LIBS})
  endif()
  file(GLOB benchmarks CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
  foreach(file IN LISTS benchmarks)
    get_filename_component(stem ${file} NAME_WE)
    orvik_add_benchmark(${suite}_${stem} SOURCES ${file} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
