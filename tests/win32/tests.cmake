# Tests of the Windows shell that need no display: its seams are faked where the system would
# answer, and the rest runs on Wine's (or Windows') own libraries.
file(GLOB win32_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(TARGET nibblers_win32 AND win32_test_sources)
  add_executable(test_win32 ${win32_test_sources})
  target_compile_options(test_win32 PRIVATE ${NIBBLERS_WARNINGS})
  target_link_libraries(test_win32 PRIVATE nibblers_win32 GTest::gmock GTest::gtest_main)
  add_test(NAME unit.win32 COMMAND test_win32 --gtest_brief=1)
  set_tests_properties(unit.win32 PROPERTIES LABELS unit TIMEOUT 600)
endif()
