# Helper for the window layer in windowing/: several libraries from the
# folders of one directory (their one test executable comes from
# orvik_add_folder_tests).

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
