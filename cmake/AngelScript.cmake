# The script library and the add-ons the project registers, built from
# Debian's source package, which tools/install-deps unpacks into a cache
# outside the clone; CMake only reads it. Every tree compiles them with the
# project's C++ standard, position-independent, in the library's namespace
# and with their assertions on: the project's handler
# (scripting/guards/CScriptAssertionScope.cpp) turns an assertion inside a
# compile into a failed compile and one inside a run into a stopped engine,
# where NDEBUG would let the library go on past a broken state.

set(pin_file ${PROJECT_SOURCE_DIR}/scripting/third_party/angelscript.pin)
file(STRINGS ${pin_file} pin_version REGEX "^version=")
file(STRINGS ${pin_file} pin_digest REGEX "^dsc_sha256=")
string(REPLACE "version=" "" ORVIK_ANGELSCRIPT_VERSION "${pin_version}")
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache_home $ENV{XDG_CACHE_HOME})
else()
  set(cache_home $ENV{HOME}/.cache)
endif()
string(REGEX REPLACE "-[^-]*$" "" upstream "${ORVIK_ANGELSCRIPT_VERSION}")

# The pin and the project's patches the unpacked source carries, as
# install-deps records them; it unpacks one tree for each pin and set of
# patches, so a changed pin is fetched and checked again.
file(GLOB patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripting/third_party/patches/*.patch)
list(SORT patches)
set(expected "${pin_version}\n${pin_digest}\n")
foreach(patch IN LISTS patches)
  file(SHA256 ${patch} digest)
  get_filename_component(leaf ${patch} NAME)
  string(APPEND expected "${digest}  ${leaf}\n")
endforeach()
string(SHA256 key "${expected}")
string(SUBSTRING ${key} 0 12 key)
set(ORVIK_ANGELSCRIPT_SOURCE
    ${cache_home}/halcyra/angelscript-${ORVIK_ANGELSCRIPT_VERSION}/${key}/angelscript-${upstream})
set(stamp ${ORVIK_ANGELSCRIPT_SOURCE}/.project-patches)
if(EXISTS ${stamp})
  file(READ ${stamp} applied)
endif()
if(NOT EXISTS ${ORVIK_ANGELSCRIPT_SOURCE}/angelscript/source/as_compiler.cpp OR NOT EXISTS ${stamp})
  message(FATAL_ERROR "The script library's source ${ORVIK_ANGELSCRIPT_VERSION} is missing from "
                      "${ORVIK_ANGELSCRIPT_SOURCE}: run tools/install-deps")
endif()
if(NOT applied STREQUAL expected)
  message(FATAL_ERROR "The script library's source in ${ORVIK_ANGELSCRIPT_SOURCE} does not carry "
                      "scripting/third_party/angelscript.pin and scripting/third_party/patches/ as "
                      "they are now: run tools/install-deps")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stamp} ${pin_file} ${patches})

# Options of the library's own objects in this tree, after the tree's flags.
set(ORVIK_ANGELSCRIPT_COMPILE_OPTIONS "" CACHE STRING "Compile options of the script library's objects")
# The compiler of the library's own objects when it is not the tree's. The
# release tree compiles them with g++: its build of the library's virtual
# machine runs script loops as fast as Debian's build of the same version,
# clang's ran them up to twice as slow (scripting_ScriptLibraryBenchmark
# compares the two), and the library compiles in the same time with either.
# The sanitizer trees build it with their own compiler, instrumented.
set(ORVIK_ANGELSCRIPT_CXX "" CACHE STRING "Compiler of the script library's objects (empty: the tree's)")

set(as_root ${ORVIK_ANGELSCRIPT_SOURCE})
file(GLOB library_sources ${as_root}/angelscript/source/*.cpp)
set(addons scriptany scriptarray scriptbuilder datetime scriptdictionary scriptfile scripthandle scripthelper
    scriptmath)
set(addon_sources "")
set(addon_headers "")
foreach(addon IN LISTS addons)
  file(GLOB sources ${as_root}/add_on/${addon}/*.cpp)
  list(APPEND addon_sources ${sources})
  list(APPEND addon_headers ${as_root}/add_on/${addon})
endforeach()

set(script_library_options -w -fno-strict-aliasing -fwrapv -UNDEBUG ${ORVIK_ANGELSCRIPT_COMPILE_OPTIONS})

function(orvik_script_library_target name)
  # The library's warnings are not the project's to mend; it relies on
  # type punning, as its own make file says with -fno-strict-aliasing, and
  # its virtual machine adds scripts' signed integers in C++, where scripts
  # expect them to wrap (-fwrapv).
  target_compile_options(${name} PRIVATE ${script_library_options})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
endfunction()

# A static library of the sources, compiled by the tree's compiler or, with
# ORVIK_ANGELSCRIPT_CXX, by that one with the tree's flags for its build type.
function(orvik_script_library name include_dirs)
  set(sources ${ARGN})
  if(ORVIK_ANGELSCRIPT_CXX STREQUAL "")
    add_library(${name} STATIC ${sources})
    return()
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(includes "")
  foreach(dir IN LISTS include_dirs)
    list(APPEND includes -isystem ${dir})
  endforeach()
  set(objects "")
  foreach(source IN LISTS sources)
    get_filename_component(leaf ${source} NAME_WE)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}_objects/${leaf}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${ORVIK_ANGELSCRIPT_CXX} ${flags} -std=c++20 -fPIC
              -fvisibility=hidden -fvisibility-inlines-hidden -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
              -DAS_USE_NAMESPACE ${includes} ${script_library_options}
              -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Building the script library's ${leaf}.o with ${ORVIK_ANGELSCRIPT_CXX}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  add_library(${name} STATIC ${objects})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

orvik_script_library(angelscript "${as_root}/angelscript/include" ${library_sources})
target_include_directories(angelscript SYSTEM PUBLIC ${as_root}/angelscript/include)
target_compile_definitions(angelscript PUBLIC AS_USE_NAMESPACE)
target_link_libraries(angelscript PUBLIC Threads::Threads)
orvik_script_library_target(angelscript)

orvik_script_library(angelscript_addons "${as_root}/angelscript/include;${addon_headers}" ${addon_sources})
target_include_directories(angelscript_addons SYSTEM PUBLIC ${addon_headers})
target_link_libraries(angelscript_addons PUBLIC angelscript)
orvik_script_library_target(angelscript_addons)

# The library's licence notice, as Debian's source package has it.
set(ORVIK_ANGELSCRIPT_COPYRIGHT ${as_root}/debian/copyright CACHE INTERNAL "")
