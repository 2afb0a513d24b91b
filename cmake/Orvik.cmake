# Helpers that give every subsystem the same shape: one static library,
# one test executable in <subsystem>/tests, benchmarks beside the tests.

# orvik_add_library(<name> <sources...>)
# A library without sources yet is header-only (an interface library). In a
# unity build a library's sources go 64 to a translation unit, where the
# test suites keep the tree's batch of 16 (their file-local names repeat from
# file to file): fewer translation units parse the shared headers fewer times,
# which cuts a cold build's compile time.
function(orvik_add_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 64)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# orvik_write_registrations(<file> <definition> [HEADER <header>]
#                           ENTRIES <header>:<function> ...)
# Writes a source file that defines the function <definition> (for example
# "void Register()") calling each registration function in the order given. Each entry names a header and the function it declares; the
# function name may be qualified, so entries split at their first colon.
function(orvik_write_registrations file definition)
  cmake_parse_arguments(ARG "" "HEADER" "ENTRIES" ${ARGN})
  set(includes "")
  if(ARG_HEADER)
    string(APPEND includes "#include \"${ARG_HEADER}\"\n")
  endif()
  set(calls "")
  foreach(entry IN LISTS ARG_ENTRIES)
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} header)
    math(EXPR start "${colon} + 1")
    string(SUBSTRING "${entry}" ${start} -1 function)
    string(APPEND includes "#include \"${header}\"\n")
    string(APPEND calls "    ${function}();\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Generated: the registrations of the linked libraries, in layer order.
${includes}
${definition}
{
${calls}}
")
endfunction()

# orvik_linked_registrations(<variable> <libraries...>)
# The registrations the libraries carry (with those of their dependencies),
# in layer order, each once.
function(orvik_linked_registrations variable)
  set(registrations "")
  foreach(library IN LISTS ARGN)
    get_target_property(inherited ${library} ORVIK_REGISTRATIONS)
    if(inherited)
      list(APPEND registrations ${inherited})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES registrations)
  set(${variable} "${registrations}" PARENT_SCOPE)
endfunction()

# orvik_add_test_suite(<suite> SOURCES <files...> LIBS <libraries...>
#                      [REGISTRATIONS <header>:<function> ...] [SHARDS <n>]
#                      [LABELS <labels...>])
# Builds <suite>_tests on the project's test main. Each registration names
# a header and the load-time registration function it declares; the test
# main calls them in the order given, as the module's initialiser would.
# A suite of several shards is registered as the tests <suite>_tests_1 …
# <suite>_tests_<n>, each running every n-th test case, so that a parallel
# test run spreads the suite over the cores; they are costed to start first.
# The executable's property ORVIK_TESTS names its tests, whose environment a
# caller extends with set_property(TEST … APPEND PROPERTY ENVIRONMENT …).
function(orvik_add_test_suite suite)
  if(NOT ORVIK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;REGISTRATIONS;LABELS" ${ARGN})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${suite}_registrations.cpp)
  orvik_write_registrations(${generated} "void Orvik::TestSupport::RegisterLinkedLibraries()"
    HEADER testsupport/TestRegistrations.h ENTRIES ${ARG_REGISTRATIONS})
  add_executable(${suite}_tests ${ARG_SOURCES} ${generated})
  target_compile_options(${suite}_tests PRIVATE ${ORVIK_TEST_COMPILE_OPTIONS} -pthread)
  target_link_libraries(${suite}_tests PRIVATE ${ARG_LIBS} orvik_testsupport
                        GTest::gtest GTest::gmock)
  # With clang, the test framework and the standard headers most tests
  # include are parsed once, into a header precompiled for the first suite
  # that every other suite reuses: that saves a tenth of each test
  # translation unit's compile time. g++ loads its precompiled header in
  # about the time it parses the headers, so its trees parse them. Reuse
  # needs the same compile options in every suite, hence -pthread for each
  # (the libraries' packages add it to some only).
  get_property(donor GLOBAL PROPERTY ORVIK_TEST_PRECOMPILED_HEADER)
  if(donor)
    target_precompile_headers(${suite}_tests REUSE_FROM ${donor})
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${suite}_tests PRIVATE <gtest/gtest.h> <algorithm> <array> <atomic>
      <chrono> <cmath> <condition_variable> <cstdint> <cstring> <deque> <filesystem> <fstream>
      <functional> <limits> <list> <map> <memory> <mutex> <optional> <random> <set> <sstream>
      <string> <thread> <unordered_map> <utility> <vector>)
    set_property(GLOBAL PROPERTY ORVIK_TEST_PRECOMPILED_HEADER ${suite}_tests)
  endif()
  # A watchdog for a hung suite only: far above the slowest suite's time in
  # the TSan tree on two busy cores.
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${suite}_tests COMMAND ${suite}_tests)
    set_tests_properties(${suite}_tests PROPERTIES TIMEOUT 3600)
    set(tests ${suite}_tests)
  else()
    set(tests "")
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${suite}_tests_${number} COMMAND ${suite}_tests)
      set_tests_properties(${suite}_tests_${number} PROPERTIES TIMEOUT 3600 COST 1000
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${suite}_tests_${number})
    endforeach()
  endif()
  if(ARG_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  set_target_properties(${suite}_tests PROPERTIES ORVIK_TESTS "${tests}")
endfunction()

# orvik_add_benchmark(<name> SOURCES <files...> LIBS <libraries...>)
function(orvik_add_benchmark name)
  if(NOT ORVIK_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# orvik_add_subsystem(<name> [DEPENDS <libraries...>] [TEST_LIBS <libraries...>]
#                     [REGISTRATIONS <header>:<function> ...] [TEST_SHARDS <n>])
# The library takes every .cpp below the subsystem's folder except those in
# tests/ and benchmarks/ and in nested subsystems (folders with their own
# CMakeLists.txt); the test suite takes tests/*.cpp and each file in
# benchmarks/ becomes a benchmark executable of its own. The subsystem's
# registrations follow those of the subsystems it depends on, so each test
# executable registers every library it links, in layer order.
function(orvik_add_subsystem name)
  cmake_parse_arguments(ARG "" "TEST_SHARDS" "DEPENDS;TEST_LIBS;REGISTRATIONS" ${ARGN})
  set(registrations "")
  foreach(dependency IN LISTS ARG_DEPENDS ARG_TEST_LIBS)
    if(TARGET ${dependency})
      get_target_property(inherited ${dependency} ORVIK_REGISTRATIONS)
      if(inherited)
        list(APPEND registrations ${inherited})
      endif()
    endif()
  endforeach()
  list(APPEND registrations ${ARG_REGISTRATIONS})
  list(REMOVE_DUPLICATES registrations)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file IN LISTS nested)
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/(tests|benchmarks)/")
  orvik_add_library(${name} ${sources})
  set_target_properties(${name} PROPERTIES ORVIK_REGISTRATIONS "${registrations}")
  if(sources)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()

  orvik_add_folder_tests(${name} LIBS ${name} ${ARG_TEST_LIBS} REGISTRATIONS ${registrations}
                         SHARDS ${ARG_TEST_SHARDS})
endfunction()

# orvik_add_folder_tests(<suite> LIBS <libraries...> [REGISTRATIONS ...] [SHARDS <n>])
# Builds <suite>_tests from the current folder's tests/*.cpp; each file in
# benchmarks/ becomes a benchmark executable <suite>_<file>.
function(orvik_add_folder_tests suite)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS;REGISTRATIONS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    orvik_add_test_suite(${suite} SOURCES ${tests} LIBS ${ARG_LIBS} REGISTRATIONS ${ARG_REGISTRATIONS}
                         SHARDS ${ARG_SHARDS})
  endif()
  file(GLOB benchmarks CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
  foreach(file IN LISTS benchmarks)
    get_filename_component(stem ${file} NAME_WE)
    orvik_add_benchmark(${suite}_${stem} SOURCES ${file} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# orvik_add_fuzzer(<name> SOURCES <files...> LIBS <libraries...>)
# A libFuzzer target. libFuzzer comes only with clang, so the targets exist
# only in the ASan+UBSan tree, whose code is coverage-instrumented too.
function(orvik_add_fuzzer name)
  if(NOT ORVIK_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# orvik_add_module(<name> SOURCES <files...> LIBS <libraries...>
#                  EXPORTS <symbols...> [DATA_SOURCE <folder>]
#                  [DATA_FOLDERS <folders...>])
# Builds the loadable module <name>.so in <build>/module/, with the factory
# data folder "<name> data" beside it: a copy of the DATA_SOURCE folder's
# files (kept up to date), plus the given folders even when empty. Generated
# files join it through orvik_add_module_data. The module exports only the
# named symbols. A generated initialiser calls, once when the module is loaded
# and before any call into it, the registration functions of the linked
# libraries in layer order.
function(orvik_add_module name)
  cmake_parse_arguments(ARG "" "DATA_SOURCE" "SOURCES;LIBS;EXPORTS;DATA_FOLDERS" ${ARGN})
  orvik_linked_registrations(registrations ${ARG_LIBS})
  set(initialiser ${CMAKE_CURRENT_BINARY_DIR}/${name}_registrations.cpp)
  orvik_write_registrations(${initialiser} "[[gnu::constructor]] static void RegisterLinkedLibraries()"
    ENTRIES ${registrations})
  set(globals "")
  foreach(symbol IN LISTS ARG_EXPORTS)
    string(APPEND globals " ${symbol};")
  endforeach()
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(CONFIGURE OUTPUT ${version_script} CONTENT "{\n  global:${globals}\n  local: *;\n};\n")

  set(output_dir ${CMAKE_BINARY_DIR}/module)
  add_library(${name} MODULE ${ARG_SOURCES} ${initialiser})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${version_script})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${output_dir}
                        LINK_DEPENDS ${version_script})

  set(data_dir "${output_dir}/${name} data")
  set_target_properties(${name} PROPERTIES ORVIK_DATA_DIR "${data_dir}")
  add_custom_target(${name}_data)
  add_dependencies(${name} ${name}_data)
  foreach(folder IN LISTS ARG_DATA_FOLDERS)
    add_custom_command(TARGET ${name}_data POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E make_directory "${data_dir}/${folder}")
  endforeach()
  if(ARG_DATA_SOURCE)
    get_filename_component(source_dir ${ARG_DATA_SOURCE} ABSOLUTE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*)
    list(TRANSFORM files PREPEND "${source_dir}/" OUTPUT_VARIABLE sources)
    orvik_copy_module_data(${name} sources SOURCES ${sources} DESTINATIONS ${files})
  endif()
endfunction()

# orvik_add_module_data(<module> FOLDER <folder> FILES <files...>
#                       [DEPENDS <targets...>])
# Copies the files (for example outputs of a generator run by
# add_custom_command; relative paths are in the current binary folder) into
# the given folder of the module's factory data folder whenever they change;
# building the module brings them up to date. DEPENDS names the targets that
# produce them when they come from another directory.
function(orvik_add_module_data module)
  cmake_parse_arguments(ARG "" "FOLDER" "FILES;DEPENDS" ${ARGN})
  set(sources "")
  set(destinations "")
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    get_filename_component(leaf ${path} NAME)
    list(APPEND sources ${path})
    list(APPEND destinations "${ARG_FOLDER}/${leaf}")
  endforeach()
  string(MAKE_C_IDENTIFIER "${ARG_FOLDER}" suffix)
  orvik_copy_module_data(${module} ${suffix} SOURCES ${sources} DESTINATIONS ${destinations}
                         DEPENDS ${ARG_DEPENDS})
endfunction()

# orvik_copy_module_data(<module> <suffix> SOURCES <files...>
#                        DESTINATIONS <paths...> [DEPENDS <targets...>])
# A target <module>_data_<suffix>, on which the module's data target depends,
# copying each source to its path in the module's data folder.
function(orvik_copy_module_data module suffix)
  cmake_parse_arguments(ARG "" "" "SOURCES;DESTINATIONS;DEPENDS" ${ARGN})
  get_target_property(data_dir ${module} ORVIK_DATA_DIR)
  set(outputs "")
  foreach(source path IN ZIP_LISTS ARG_SOURCES ARG_DESTINATIONS)
    get_filename_component(subdir "${data_dir}/${path}" DIRECTORY)
    add_custom_command(OUTPUT "${data_dir}/${path}"
                       COMMAND ${CMAKE_COMMAND} -E make_directory "${subdir}"
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${data_dir}/${path}"
                       DEPENDS ${source} VERBATIM)
    list(APPEND outputs "${data_dir}/${path}")
  endforeach()
  add_custom_target(${module}_data_${suffix} DEPENDS ${outputs})
  if(ARG_DEPENDS)
    add_dependencies(${module}_data_${suffix} ${ARG_DEPENDS})
  endif()
  add_dependencies(${module}_data ${module}_data_${suffix})
endfunction()

# orvik_add_tool(<name> SOURCES <files...> LIBS <libraries...>)
# A command-line program. Its main calls RegisterLinkedLibraries()
# (declared in tools/ToolRegistrations.h), which the generated source defines
# with the registration functions of the linked libraries in layer order.
function(orvik_add_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  orvik_linked_registrations(registrations ${ARG_LIBS})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}_registrations.cpp)
  orvik_write_registrations(${generated} "void Orvik::Tools::RegisterLinkedLibraries()"
    HEADER tools/ToolRegistrations.h ENTRIES ${registrations})
  add_executable(${name} ${ARG_SOURCES} ${generated})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
