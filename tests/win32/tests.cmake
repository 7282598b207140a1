# Tests of the Windows shell that need no display: its seams are faked where the system would
# answer, and the rest runs on Wine's (or Windows') own libraries.
file(GLOB win32_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(TARGET nibblers_win32 AND win32_test_sources)
  add_executable(test_win32 ${win32_test_sources} ${shell_test_sources})
  target_compile_options(test_win32 PRIVATE ${NIBBLERS_WARNINGS})
  target_include_directories(test_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(test_win32 PRIVATE nibblers_win32 nibblers_testing GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_win32 PRIVATE NIBBLERS_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../fixtures")
  add_test(NAME unit.win32 COMMAND test_win32 --gtest_brief=1)
  set_tests_properties(unit.win32 PROPERTIES LABELS unit TIMEOUT 600)
endif()

# The Windows half of the whole-program tests (tests/e2e/win32_saver.cmake runs it under Wine).
# Built with every Windows build that has tests, so that the Linux build's e2e run finds it.
if(TARGET nibblers_win32)
  add_executable(nibblers_e2e_host ${PROJECT_SOURCE_DIR}/tests/e2e/win32/e2e_host.cpp)
  set_target_properties(nibblers_e2e_host PROPERTIES OUTPUT_NAME nibblers-e2e-host
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_compile_options(nibblers_e2e_host PRIVATE ${NIBBLERS_WARNINGS})
  target_link_libraries(nibblers_e2e_host PRIVATE nibblers_win32 version)
endif()

# The dialog tests' Windows program (tests/e2e/win32_dialogs.cmake runs it under Wine).
include(${PROJECT_SOURCE_DIR}/tests/e2e/win32_dialogs/programs.cmake OPTIONAL)
