# One module folder = two static libraries:
#   orv_<name>     every .cpp of the folder (QtCore, QtGui, QtSql; never QtWidgets)
#   orv_<name>_ui  every .cpp of the folder's ui/ sub-folder (its windows), when there is one
# Sources are globbed so that adding a file needs no edit here.
function(orv_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;UI_DEPS;UI_LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB _ui CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  file(GLOB _qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(orv_${name} STATIC ${_src} ${_qrc})
  target_include_directories(orv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orv_${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Sql ${M_DEPS} ${M_LIBS})
  if(_ui)
    file(GLOB _uiqrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    add_library(orv_${name}_ui STATIC ${_ui} ${_uiqrc})
    target_link_libraries(orv_${name}_ui PUBLIC orv_${name} Qt6::Widgets ${M_UI_DEPS} ${M_UI_LIBS})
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
  if(TARGET orv_${name}_ui)
    target_link_libraries(test_${name} PRIVATE orv_${name}_ui orv_testmain_ui)
  else()
    target_link_libraries(test_${name} PRIVATE orv_${name} orv_testmain)
  endif()
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
      
      ORV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
