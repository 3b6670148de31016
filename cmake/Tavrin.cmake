# Helpers shared by every folder's CMakeLists.txt.

set(TAVRIN_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

# The test builds link the project's libraries as shared libraries: each of the many test executables then links
# only its own objects, not hundreds of megabytes of instrumented archives. The program's Release build and the
# benchmarks keep static libraries (nothing to install beside the binary).
option(TAVRIN_SHARED_LIBS "Build the project's libraries as shared libraries" ${TAVRIN_TESTS})
if(TAVRIN_SHARED_LIBS)
  set(TAVRIN_LIBRARY_TYPE SHARED)
  # An installation of such a build carries its libraries beside the program and finds them from there.
  include(GNUInstallDirs)
  set(CMAKE_INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/tavrin")
else()
  set(TAVRIN_LIBRARY_TYPE STATIC)
endif()

# The fastest linker at hand (mold, else lld): links are a large part of a test build's time.
set(TAVRIN_LINKER "auto" CACHE STRING "Linker for -fuse-ld= (auto: mold, else lld, else the compiler's default)")
if(TAVRIN_LINKER STREQUAL "auto")
  include(CheckLinkerFlag)
  foreach(_ld mold lld)
    check_linker_flag(CXX -fuse-ld=${_ld} TAVRIN_HAS_LD_${_ld})
    if(TAVRIN_HAS_LD_${_ld})
      add_link_options(-fuse-ld=${_ld})
      break()
    endif()
  endforeach()
elseif(TAVRIN_LINKER)
  add_link_options(-fuse-ld=${TAVRIN_LINKER})
endif()

# Precompiled headers: the standard, Qt and GoogleTest headers that nearly every source parses, compiled once for
# all libraries and once for all tests (each set is built by a small donor target and reused by the others).
option(TAVRIN_PCH "Precompile the common headers" ON)
if(TAVRIN_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Clang records its inputs' time stamps in the header, and a cached one then fails every source of a new
  # checkout compiled against it: ccache needs it made without them.
  list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
endif()
# In the sanitized test build every library is compiled without optimisation, as the tests' own sources are. In
# the views -O1 took some 40 % more compile time for code whose tests mostly wait on a display; in the libraries with
# UndefinedBehaviorSanitizer (see TAVRIN_UBSAN_LIBRARIES) it took some 60 % more (services, database, tags, core and
# the platform layers: over a quarter of the build's compile work) for some 4 % more test time. Both sanitizers check at
# -O0 all they check at -O1 but GCC's object-size check, whose out-of-object accesses AddressSanitizer finds.
# (Without optimisation every dynamic_cast written is made: one of an object of Qt WebEngine, built without type
# information, crashed the program, which -O1 had hidden by leaving the unused cast out.)
set(TAVRIN_LIBRARY_OPTIONS "")
if(TAVRIN_SANITIZE)
  set(TAVRIN_LIBRARY_OPTIONS -O0)
endif()
if(TAVRIN_PCH)
  # Written only when its text differs: a new time stamp on every configure would rebuild the donor each run.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tavrin_pch_empty.cpp
       CONTENT "// The donor of a precompiled header compiles nothing else.\n")
  # A donor of the libraries' precompiled header, compiled with the options given besides the common ones.
  function(tavrin_pch_donor name)
    add_library(${name} STATIC ${CMAKE_BINARY_DIR}/tavrin_pch_empty.cpp)
    target_link_libraries(${name} PRIVATE tavrin_base)
    if(ARGN)
      target_compile_options(${name} PRIVATE ${ARGN})
    endif()
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TavrinPrecompiled.h)
  endfunction()
  tavrin_pch_donor(tavrin_pch_lib ${TAVRIN_LIBRARY_OPTIONS})
  # The same header for the libraries with UndefinedBehaviorSanitizer: GCC refuses a header precompiled with
  # other -fsanitize options than its user's.
  if(TAVRIN_UBSAN_OPTIONS)
    tavrin_pch_donor(tavrin_pch_ubsan ${TAVRIN_UBSAN_OPTIONS} ${TAVRIN_LIBRARY_OPTIONS})
  endif()
  # The same header for the libraries that carry the fuzz build's instrumentation (clang refuses a header made
  # without the sanitizers its user has).
  if(TAVRIN_FUZZ)
    tavrin_pch_donor(tavrin_pch_fuzz ${TAVRIN_FUZZ_OPTIONS})
  endif()
endif()

# The libraries that the sanitized test build compiles with UndefinedBehaviorSanitizer besides AddressSanitizer:
# those where bytes from files, databases, the network and other processes are parsed and computed on (the tag
# formats, the platform layers, the database, the library's update and the services). The view libraries, the
# program and the tests' own sources have AddressSanitizer alone.
set(TAVRIN_UBSAN_LIBRARIES "^tavrin_(foundation|tags|core|database|libraryupdate|services|platform_.+)$")

# Gives <target> the libraries' precompiled headers, made with the sanitizers <target> has.
function(tavrin_use_pch target)
  if(NOT TAVRIN_PCH)
    return()
  endif()
  if(TAVRIN_UBSAN_OPTIONS AND target MATCHES "${TAVRIN_UBSAN_LIBRARIES}")
    target_precompile_headers(${target} REUSE_FROM tavrin_pch_ubsan)
  else()
    target_precompile_headers(${target} REUSE_FROM tavrin_pch_lib)
  endif()
endfunction()

# In the sanitized test builds the tests' own sources are compiled without optimisation: they are most of the
# build's compile time. AddressSanitizer (or ThreadSanitizer) stays on in the tests, so a test's own bad access is
# still caught.
set(TAVRIN_TEST_SOURCE_OPTIONS "")
if(TAVRIN_SANITIZE OR TAVRIN_TSAN)
  set(TAVRIN_TEST_SOURCE_OPTIONS -O0)
endif()

# Gives <target> the tests' precompiled headers, made once by a donor that links what every test links.
function(tavrin_use_test_pch target)
  if(NOT TAVRIN_PCH)
    return()
  endif()
  if(NOT TARGET tavrin_pch_test)
    add_library(tavrin_pch_test STATIC ${CMAKE_BINARY_DIR}/tavrin_pch_empty.cpp)
    target_link_libraries(tavrin_pch_test PRIVATE tavrin_base GTest::gtest)
    target_include_directories(tavrin_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
    target_precompile_headers(tavrin_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TavrinTestPrecompiled.h)
    # The header is compiled with the options of the sources that use it.
    target_compile_options(tavrin_pch_test PRIVATE ${TAVRIN_TEST_SOURCE_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM tavrin_pch_test)
endfunction()

# Unity builds: each library's and each test's sources are compiled in batches, one translation unit per batch,
# so that the precompiled header is loaded and the headers outside it are parsed once per batch instead of once per
# source. The sources of a batch share one translation unit: their file-local names (anonymous namespaces, static
# functions, macros left defined) must differ across the library or test folder. A source that cannot take part is
# excluded in its folder's CMakeLists.txt:
#   set_source_files_properties(Foo.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
option(TAVRIN_UNITY "Compile the libraries' and tests' sources in batches (unity build)" ON)
# Sixteen a batch: the inline and template code that a batch's sources share (Qt's containers and strings, with
# the sanitizers' checks in them) is compiled and optimised once for sixteen sources instead of eight, some 7 % less
# compile time for a library of the sanitized test build; there are still enough batches to keep two cores busy.
set(TAVRIN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
if(TAVRIN_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC warns when a type of an included file uses an anonymous namespace, meant for headers; in a batch every
  # source is an included file.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Makes <target> a unity build when TAVRIN_UNITY is on.
function(tavrin_unity target)
  if(TAVRIN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVRIN_UNITY_BATCH})
  endif()
endfunction()

# tavrin_expose(<target> <PUBLIC|INTERFACE>): makes the calling folder's headers visible to <target> and to whoever
# links it, and to nobody else. Includes name a header from src/ ("core/settings/RegTavrin.h"), so each library gets a
# folder of its own holding one link to its source folder; a library sees the headers of what it links, never
# the whole of src/.
function(tavrin_expose target scope)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(_root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(_parent ${_root}/${_rel} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(NOT EXISTS ${_root}/${_rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${_root}/${_rel} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${_root})
endfunction()

# tavrin_library(<target> [LINKS <targets...>]): a library (static, or shared in the test builds) of every source
# in the calling folder and its subfolders. LINKS are the libraries it depends on: their headers are the only ones
# it sees besides its own.
function(tavrin_library target)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  add_library(${target} ${TAVRIN_LIBRARY_TYPE} ${_sources})
  tavrin_expose(${target} PUBLIC)
  target_compile_options(${target} PRIVATE ${TAVRIN_WARNINGS})
  if(target MATCHES "${TAVRIN_UBSAN_LIBRARIES}")
    target_compile_options(${target} PRIVATE ${TAVRIN_UBSAN_OPTIONS})
  endif()
  target_compile_options(${target} PRIVATE ${TAVRIN_LIBRARY_OPTIONS})
  target_link_libraries(${target} PUBLIC tavrin_base ${ARG_LINKS})
  tavrin_use_pch(${target})
  tavrin_unity(${target})
  if(TAVRIN_SHARED_LIBS)
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tavrin)
  endif()
endfunction()

# tavrin_test(<folder> [LINKS <targets...>] [FIRST <suites...>] [DISPLAY <suites...>] [AUDIO <suites...>]
#             [CORE_MAIN | GLOBAL_MAIN]): one GoogleTest
# executable of every .cpp in the calling folder, each test suite registered with ctest. The shared main sets up
# private XDG folders and a Qt application: a Widgets one; with GLOBAL_MAIN also the global object, which the
# program always has; a Qt Core one with CORE_MAIN (below core: no Gui, no Widgets). FIRST names the suites that take much longer than the others: ctest starts them first, so that no
# core is left waiting for one of them at the end of the run. The suites that work a virtual display (every
# suite whose name holds "OnDisplay", and those DISPLAY names) get the label "display", those AUDIO names (the
# suites that play through the run's sound server) the label "audio": scripts/test.sh runs a failed test of these
# labels once more, and the "audio" ones never run at the same time (they compare what reached its one sink).
function(tavrin_test folder)
  cmake_parse_arguments(ARG "CORE_MAIN;GLOBAL_MAIN" "" "LINKS;FIRST;DISPLAY;AUDIO" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_main tavrin_test_main)
  if(ARG_CORE_MAIN)
    set(_main tavrin_test_main_core)
  elseif(ARG_GLOBAL_MAIN)
    set(_main tavrin_test_main_global)
  endif()
  set(target test_${folder})
  # Qt Test's target defines the folders of its user's sources and build (QT_TESTCASE_SOURCEDIR, for QFINDTESTDATA,
  # which no test uses): absolute paths in the compile flags. Its headers and library come without them.
  if("Qt6::Test" IN_LIST ARG_LINKS)
    if(NOT TARGET tavrin_qt_test)
      add_library(tavrin_qt_test INTERFACE)
      target_include_directories(tavrin_qt_test SYSTEM INTERFACE
        $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(tavrin_qt_test INTERFACE QT_TESTLIB_LIB)
      target_link_libraries(tavrin_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
    endif()
    list(TRANSFORM ARG_LINKS REPLACE "^Qt6::Test$" tavrin_qt_test)
  endif()
  add_executable(${target} ${_sources})
  target_compile_options(${target} PRIVATE ${TAVRIN_WARNINGS} ${TAVRIN_TEST_SOURCE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${_main} ${ARG_LINKS} GTest::gtest GTest::gmock)
  tavrin_use_test_pch(${target})
  tavrin_unity(${target})
  # One ctest test per test suite (not per test): a suite's shared fixtures are made once per process.
  set(_suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${_suites} -D LABEL=${folder}
            "-DFIRST=${ARG_FIRST}" "-DDISPLAY=${ARG_DISPLAY}" "-DAUDIO=${ARG_AUDIO}"
            -P ${CMAKE_SOURCE_DIR}/cmake/TavrinSuites.cmake
    BYPRODUCTS ${_suites} VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_suites})
endfunction()

# tavrin_test_build_path(<target> <NAME> <path>) and tavrin_test_source_path(<target> <NAME> <path>): a file of the
# build folder (a path or $<TARGET_FILE:...>) or of the checkout for a test's sources, as NAME, a path relative to its
# folder that the test reads through BuildPath(NAME) or SourcePath(NAME). An absolute path in a compile flag would
# keep the compiler cache from serving the test's objects to a clone in another folder.
function(tavrin_test_build_path target name path)
  target_compile_definitions(${target} PRIVATE ${name}="/$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>")
endfunction()
function(tavrin_test_source_path target name path)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${path})
  target_compile_definitions(${target} PRIVATE ${name}="/${_rel}")
endfunction()

# tavrin_languages_beside(<target>): the language files beside a program, where the translation engine looks for
# "Languages/native.xml", so that its texts are the program's own and not empty.
function(tavrin_languages_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/Languages
            $<TARGET_FILE_DIR:${target}>/Languages
    VERBATIM)
endfunction()

# tavrin_fuzz_target(<name> SOURCE <file> LINKS <targets...> SEEDS <folder>): a fuzz target defining
# LLVMFuzzerTestOneInput. The test build runs it over its seed files as a ctest test; the fuzz build
# (TAVRIN_FUZZ, clang) makes it a libFuzzer binary fuzz_<name>. The libraries it calls carry the fuzz build's
# coverage instrumentation too (see TAVRIN_FUZZ in the top CMakeLists.txt): without it libFuzzer is blind to them.
function(tavrin_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;SEEDS" "LINKS" ${ARGN})
  if(TAVRIN_TESTS)
    set(target seedrun_${name})
    if(NOT TARGET tavrin_fuzz_seed_runner)
      # The seed runner's main is the same for every target: compiled once.
      add_library(tavrin_fuzz_seed_runner OBJECT ${CMAKE_SOURCE_DIR}/fuzz/FuzzSeedRunner.cpp)
      target_compile_options(tavrin_fuzz_seed_runner PRIVATE ${TAVRIN_WARNINGS})
      set_target_properties(tavrin_fuzz_seed_runner PROPERTIES AUTOMOC OFF)
    endif()
    add_executable(${target} ${ARG_SOURCE} $<TARGET_OBJECTS:tavrin_fuzz_seed_runner>)
    target_compile_options(${target} PRIVATE ${TAVRIN_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    add_test(NAME fuzz_seeds_${name} COMMAND ${target} ${ARG_SEEDS})
    set_tests_properties(fuzz_seeds_${name} PROPERTIES LABELS fuzz)
  endif()
  if(TAVRIN_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_compile_options(fuzz_${name} PRIVATE ${TAVRIN_WARNINGS} ${TAVRIN_FUZZ_OPTIONS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS})
    set_property(GLOBAL APPEND PROPERTY TAVRIN_FUZZ_LINKS ${ARG_LINKS})
  endif()
endfunction()

# tavrin_fuzz_instrument(): gives the fuzz build's instrumentation to every library of the project that a fuzz
# target links, directly or through another library. Called once, after the last fuzz target.
function(tavrin_fuzz_instrument)
  get_property(_todo GLOBAL PROPERTY TAVRIN_FUZZ_LINKS)
  set(_done "")
  while(_todo)
    list(POP_FRONT _todo _lib)
    if(NOT _lib MATCHES "^tavrin_" OR NOT TARGET ${_lib} OR _lib IN_LIST _done)
      continue()
    endif()
    list(APPEND _done ${_lib})
    get_target_property(_type ${_lib} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(_links ${_lib} LINK_LIBRARIES)
      target_compile_options(${_lib} PRIVATE ${TAVRIN_FUZZ_OPTIONS})
      if(TAVRIN_PCH)
        set_target_properties(${_lib} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tavrin_pch_fuzz)
        add_dependencies(${_lib} tavrin_pch_fuzz)
      endif()
    endif()
    if(_links)
      list(APPEND _todo ${_links})
    endif()
  endwhile()
  message(STATUS "Fuzz instrumentation: ${_done}")
endfunction()
