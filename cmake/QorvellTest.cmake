# qorvell_add_test(NAME name SOURCES ... LIBS ... LABELS unit|db|ui ... [QT_MAIN])
# One GoogleTest executable; CTest runs it with the test environment of its labels:
# forms run offscreen, database tests find the private cluster through the libpq variables
# that scripts/test exports.
function(qorvell_add_test)
  cmake_parse_arguments(T "QT_MAIN" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT_MAIN)
    # A test with forms or timers runs inside a Qt application object.
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} test_qt_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    QORVELL_HOST_DIR="${QORVELL_HOST_DIR}/"
    QORVELL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data/")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(env "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}")
endfunction()
