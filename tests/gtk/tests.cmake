# Tests of the GTK shell that need no display: the callback guard and the keys. Included from
# tests/CMakeLists.txt on non-Windows builds.
if(TARGET nibblers_gtk_dialogs)
  file(GLOB gtk_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(test_gtk ${gtk_test_sources})
  target_compile_options(test_gtk PRIVATE ${NIBBLERS_WARNINGS})
  target_link_libraries(test_gtk PRIVATE nibblers_gtk_dialogs nibblers_testing GTest::gmock GTest::gtest_main)
  add_test(NAME unit.gtk COMMAND test_gtk --gtest_brief=1)
  set_tests_properties(unit.gtk PROPERTIES LABELS unit TIMEOUT 120)
endif()
