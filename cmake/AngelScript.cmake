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

# The library's archives are built once per machine for each compiler and
# set of flags, beside its source: a tree whose archives are there links
# them, and a tree that builds them puts them there, so a fresh clone does
# not compile the library again. The key holds all that makes the objects:
# the compiler and its version, the tree's flags for its build type, the
# library's own options and the standard; the source's own key (the pin and
# the patches) names the folder above.
string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
if(ORVIK_ANGELSCRIPT_CXX STREQUAL "")
  set(script_compiler "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
else()
  execute_process(COMMAND ${ORVIK_ANGELSCRIPT_CXX} --version OUTPUT_VARIABLE script_compiler_version)
  set(script_compiler "${ORVIK_ANGELSCRIPT_CXX} ${script_compiler_version}")
endif()
string(SHA256 archives_key "archives 1\n${script_compiler}\n${CMAKE_CXX_FLAGS}\n${CMAKE_CXX_FLAGS_${config}}\n\
${script_library_options}\nc++${CMAKE_CXX_STANDARD} PIC hidden AS_USE_NAMESPACE")
string(SUBSTRING ${archives_key} 0 12 archives_key)
get_filename_component(script_archives ${ORVIK_ANGELSCRIPT_SOURCE} DIRECTORY)
set(script_archives ${script_archives}/archives/${archives_key})
string(SHA256 tree_key "${CMAKE_BINARY_DIR}")
string(SUBSTRING ${tree_key} 0 12 tree_key)

# orvik_script_library(<name> <include dirs> <libraries> <sources...>): a
# static library of the sources linking the libraries, compiled by the
# tree's compiler or, with ORVIK_ANGELSCRIPT_CXX, by that one with the tree's
# flags for its build type; or the machine's archive of them, built before
# with the same key.
# The library's warnings are not the project's to mend; it relies on type
# punning, as its own make file says with -fno-strict-aliasing, and its
# virtual machine adds scripts' signed integers in C++, where scripts expect
# them to wrap (-fwrapv).
function(orvik_script_library name include_dirs libraries)
  set(sources ${ARGN})
  set(archive ${script_archives}/lib${name}.a)
  if(EXISTS ${archive})
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${archive})
    target_include_directories(${name} SYSTEM INTERFACE ${include_dirs})
    target_compile_definitions(${name} INTERFACE AS_USE_NAMESPACE)
    target_link_libraries(${name} INTERFACE ${libraries})
    return()
  endif()
  if(ORVIK_ANGELSCRIPT_CXX STREQUAL "")
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${script_library_options})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
  else()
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
                -DAS_USE_NAMESPACE ${includes}
                ${script_library_options} -MD -MF ${object}.d -c ${source} -o ${object}
        DEPENDS ${source}
        DEPFILE ${object}.d
        COMMENT "Building the script library's ${leaf}.o with ${ORVIK_ANGELSCRIPT_CXX}"
        VERBATIM)
      list(APPEND objects ${object})
    endforeach()
    add_library(${name} STATIC ${objects})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  endif()
  target_include_directories(${name} SYSTEM PUBLIC ${include_dirs})
  target_compile_definitions(${name} PUBLIC AS_USE_NAMESPACE)
  target_link_libraries(${name} PUBLIC ${libraries})
  # Put in place by a rename, so that a tree reading the folder meanwhile
  # sees the whole archive or none.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${script_archives}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${name}> ${archive}.${tree_key}
    COMMAND ${CMAKE_COMMAND} -E rename ${archive}.${tree_key} ${archive}
    VERBATIM)
endfunction()

orvik_script_library(angelscript "${as_root}/angelscript/include" Threads::Threads ${library_sources})
orvik_script_library(angelscript_addons "${as_root}/angelscript/include;${addon_headers}" angelscript
                     ${addon_sources})

# The library's licence notice, as Debian's source package has it.
set(ORVIK_ANGELSCRIPT_COPYRIGHT ${as_root}/debian/copyright CACHE INTERNAL "")
