# Helpers for the window layer in windowing/: several libraries from the
# folders of one directory (their one test executable comes from
# orvik_add_folder_tests), and the test suites that need its X11 back-end.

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

# orvik_add_x11_test_suite(<suite> LIBS <libraries...> [REGISTRATIONS ...]
#                          [SOURCES <files...>] [SHARDS <n>])
# Builds <suite>_tests from the current folder's tests/x11/*.cpp (or the
# given sources), with the X11 back-end's sanitizer suppressions, labelled
# x11: the suites run on a real X server (xvfb-run -a) and skip without one.
# The registrations are called by the test main, as for the other suites.
function(orvik_add_x11_test_suite suite)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS;REGISTRATIONS;SOURCES" ${ARGN})
  set(tests ${ARG_SOURCES})
  if(NOT tests)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/x11/*.cpp)
  endif()
  orvik_add_test_suite(${suite}
                       SOURCES ${tests} ${PROJECT_SOURCE_DIR}/windowing/x11/tests/SanitizerSuppressions.cpp
                       LIBS ${ARG_LIBS} wl_x11 REGISTRATIONS ${ARG_REGISTRATIONS}
                       SHARDS ${ARG_SHARDS} LABELS x11)
endfunction()
