# Tests of the POSIX platform hooks of the Linux shells. Included from tests/CMakeLists.txt on
# non-Windows builds.
if(TARGET nibblers_posix)
  file(GLOB posix_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(test_posix ${posix_test_sources} ${shell_test_sources})
  target_compile_options(test_posix PRIVATE ${NIBBLERS_WARNINGS})
  target_include_directories(test_posix PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(test_posix PRIVATE nibblers_posix GTest::gmock GTest::gtest_main)
  add_test(NAME unit.posix COMMAND test_posix --gtest_brief=1)
  set_tests_properties(unit.posix PROPERTIES LABELS unit TIMEOUT 120)
endif()
