# Precompiled headers: the Qt, standard and GoogleTest headers are parsed once per kind of
# target instead of once per file, the largest share of a cold build. Each kind has a carrier
# library built from an empty file; the targets of that kind reuse its header. GCC refuses a
# header built with a Qt module macro (QT_WIDGETS_LIB…) that the user lacks, so a carrier links
# only Qt modules that every user of its kind links too. clang builds (the fuzz tree) go without.
option(ORV_PCH "Precompiled headers (GCC)" OFF)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ORV_PCH OFF)
endif()
set(ORV_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

function(_orv_pch_carrier kind)
  add_library(orv_pch_${kind} STATIC ${ORV_PCH_DIR}/pch.cpp)
  target_link_libraries(orv_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(orv_pch_${kind} PRIVATE ${ORV_PCH_DIR}/orv_pch_${kind}.h)
endfunction()

if(ORV_PCH)
  _orv_pch_carrier(core Qt6::Core Qt6::Gui Qt6::Sql)
  _orv_pch_carrier(ui Qt6::Core Qt6::Gui Qt6::Sql Qt6::Widgets)
endif()

# The test carriers need GoogleTest, found by tests/CMakeLists.txt.
function(orv_make_test_pch)
  if(ORV_PCH AND NOT TARGET orv_pch_test_core)
    _orv_pch_carrier(test_core Qt6::Core Qt6::Gui Qt6::Sql GTest::gtest GTest::gmock)
    _orv_pch_carrier(test_ui Qt6::Core Qt6::Gui Qt6::Sql Qt6::Widgets GTest::gtest GTest::gmock)
  endif()
endfunction()

# orv_use_pch(target core|ui|test_core|test_ui)
function(orv_use_pch target kind)
  if(ORV_PCH AND TARGET orv_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM orv_pch_${kind})
  endif()
endfunction()

# Unity builds: a module's files are compiled eight to a translation unit, so the Qt and
# standard headers are parsed once per batch instead of once per file (the larger share of a
# cold build). A file-local helper must then have a name of its own within its module (its
# tests likewise). Modules join the list once they build that way.
option(ORV_UNITY "Unity builds of the modules of ORV_UNITY_MODULES" ON)
set(ORV_UNITY_MODULES platform shared database users shell events cvanalysis documents mail pdftexter
    agenda campaigns candidates companies google reports templates vacancies import processes)
function(orv_use_unity target name)
  if(ORV_UNITY AND name IN_LIST ORV_UNITY_MODULES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A test fixture in an anonymous namespace is "declared in another file" once its file is
    # included by the unity file; GCC then warns for every TEST_F. The fixture is still local.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# One module folder = two static libraries:
#   orv_<name>     every .cpp of the folder (QtCore, QtGui, QtSql; never QtWidgets)
#   orv_<name>_ui  every .cpp of the folder's ui/ sub-folder (its windows), when there is one
# A module grown into families names their folders with SUBDIRS: each family's files join
# orv_<name>, and those of its own ui/ folder orv_<name>_ui.
# Sources are globbed so that adding a file needs no edit here.
function(orv_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;UI_DEPS;UI_LIBS;SUBDIRS" ${ARGN})
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_sub ${M_SUBDIRS})
    list(APPEND _dirs ${CMAKE_CURRENT_SOURCE_DIR}/${_sub})
  endforeach()
  set(_src)
  set(_ui)
  foreach(_dir ${_dirs})
    file(GLOB _found CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
    list(APPEND _src ${_found})
    file(GLOB _found CONFIGURE_DEPENDS ${_dir}/ui/*.cpp ${_dir}/ui/*.h)
    list(APPEND _ui ${_found})
  endforeach()
  file(GLOB _qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(orv_${name} STATIC ${_src} ${_qrc})
  target_include_directories(orv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orv_${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Sql ${M_DEPS} ${M_LIBS})
  orv_use_pch(orv_${name} core)
  orv_use_unity(orv_${name} ${name})
  if(_ui)
    file(GLOB _uiqrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    add_library(orv_${name}_ui STATIC ${_ui} ${_uiqrc})
    target_link_libraries(orv_${name}_ui PUBLIC orv_${name} Qt6::Widgets ${M_UI_DEPS} ${M_UI_LIBS})
    orv_use_pch(orv_${name}_ui ui)
    orv_use_unity(orv_${name}_ui ${name})
  endif()
endfunction()

# tests/<name>/*.cpp -> one GoogleTest program per module, registered test by test in CTest.
function(orv_module_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  # Test support libraries first: they call into the test main's helpers.
  target_link_libraries(test_${name} PRIVATE ${T_LIBS})
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gmock)
  orv_make_test_pch()
  if(TARGET orv_${name}_ui)
    target_link_libraries(test_${name} PRIVATE orv_${name}_ui orv_testmain_ui)
    orv_use_pch(test_${name} test_ui)
  else()
    target_link_libraries(test_${name} PRIVATE orv_${name} orv_testmain)
    orv_use_pch(test_${name} test_core)
  endif()
  orv_use_unity(test_${name} ${name})
  # The test programs' own code is GoogleTest macros and set-up, whose time goes to the code under
  # test: unoptimised, they compile in a third of the time of -O2/-O3 (the libraries they test
  # keep their optimisation).
  target_compile_options(test_${name} PRIVATE -O0)
  target_compile_definitions(test_${name} PRIVATE ORV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  orv_discover_tests(test_${name} ${name})
endfunction()

# Every test carries the label of what it tests: the module of its folder, or "app",
# "journeys", "help", "pdftexter", "ecran" (the smoke run on a display); a replay of fuzz inputs
# carries "fuzz" and the module of its parser. Each test program is recorded under its labels,
# with the folder of its tests, in build/test-programs.txt, so that `scripts/test <label>`
# builds those programs only (and what they depend on), starts the servers those folders' tests
# use, and runs `ctest -L <label>`.
function(orv_test_program target)
  file(RELATIVE_PATH _dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_label ${ARGN})
    set_property(GLOBAL APPEND PROPERTY ORV_TEST_PROGRAMS "${_label} ${target} ${_dir}")
  endforeach()
endfunction()

# orv_label_tests(label PROGRAM target TESTS name…): CTest entries of this folder made by
# add_test, labelled and recorded with the program they run.
function(orv_label_tests label)
  cmake_parse_arguments(L "" "PROGRAM" "TESTS" ${ARGN})
  set_tests_properties(${L_TESTS} PROPERTIES LABELS ${label})
  set_property(GLOBAL APPEND PROPERTY ORV_LABELLED_TESTS ${L_TESTS})
  orv_test_program(${L_PROGRAM} ${label})
endfunction()

# orv_discover_tests(target label [ENVIRONMENT text]): a GoogleTest program, registered test by
# test in CTest (the offscreen platform unless ENVIRONMENT says otherwise).
function(orv_discover_tests target label)
  cmake_parse_arguments(D "" "ENVIRONMENT" "" ${ARGN})
  if(NOT DEFINED D_ENVIRONMENT)
    set(D_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  # Listing a test program starts Qt; on a loaded machine that can take longer than the default 5 s.
  gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "${D_ENVIRONMENT}" TIMEOUT 300 LABELS ${label})
  orv_test_program(${target} ${label})
endfunction()

# orv_single_test(name target label): a program that is one CTest entry, so that its cases
# share one start of the browser engine.
function(orv_single_test name target label)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  orv_label_tests(${label} PROGRAM ${target} TESTS ${name})
endfunction()

# A test without a label would run in no module's loop: every CTest entry added in `dir` or
# below must carry one, and every program named test_* must be recorded.
function(_orv_check_test_labels dir recorded)
  get_property(_tests DIRECTORY ${dir} PROPERTY TESTS)
  get_property(_labelled GLOBAL PROPERTY ORV_LABELLED_TESTS)
  foreach(_t ${_tests})
    if(NOT _t IN_LIST _labelled)
      message(FATAL_ERROR "test ${_t} (${dir}) has no label: add it with orv_single_test, "
                          "or label it with orv_label_tests")
    endif()
  endforeach()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    if(_t MATCHES "^test_" AND NOT _t IN_LIST recorded)
      message(FATAL_ERROR "test program ${_t} (${dir}) is under no label: register its tests with "
                          "orv_discover_tests or orv_single_test")
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    _orv_check_test_labels(${_d} "${recorded}")
  endforeach()
endfunction()

# Writes build/test-programs.txt ("<label> <target> <folder>" lines, sorted) once every test exists;
# rewritten only when it changes.
function(orv_write_test_programs)
  get_property(_lines GLOBAL PROPERTY ORV_TEST_PROGRAMS)
  set(_recorded)
  foreach(_l ${_lines})
    string(REGEX REPLACE "^[^ ]+ ([^ ]+) .*" "\\1" _t "${_l}")
    list(APPEND _recorded ${_t})
  endforeach()
  _orv_check_test_labels(${PROJECT_SOURCE_DIR} "${_recorded}")
  list(REMOVE_DUPLICATES _lines)
  list(SORT _lines)
  string(REPLACE ";" "\n" _text "${_lines}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test-programs.txt CONTENT "${_text}\n" @ONLY)
endfunction()

# The sanitizers of the fuzz tree (-DORV_FUZZ=ON): the libraries the harnesses link are compiled
# with them (fuzz/CMakeLists.txt), so every program that links one of those libraries needs
# their run-time too, or its link fails (__asan_init). orv_fuzz_programs(<folder>) gives them to
# every executable under <folder>, however it was declared, so a new helper program cannot miss
# them; called once, at the end of the top-level CMakeLists.txt.
set(ORV_FUZZ_CHECKS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
function(orv_fuzz_programs dir)
  if(NOT ORV_FUZZ)
    return()
  endif()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_compile_options(${_t} PRIVATE ${ORV_FUZZ_CHECKS})
      target_link_options(${_t} PRIVATE ${ORV_FUZZ_CHECKS})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    orv_fuzz_programs(${_d})
  endforeach()
endfunction()
