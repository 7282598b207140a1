# Tests of the Linux saver's command line: the option table, and the manual page's option list
# checked against it; where --configure looks for the settings program. Included from
# tests/CMakeLists.txt on non-Windows builds.
if(TARGET nibblers_linux_options)
  file(GLOB linux_app_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(test_linux_app ${linux_app_test_sources})
  target_compile_options(test_linux_app PRIVATE ${NIBBLERS_WARNINGS})
  target_compile_definitions(test_linux_app PRIVATE NIBBLERS_MANUAL="${PROJECT_SOURCE_DIR}/install/linux/nibblers.6")
  target_link_libraries(test_linux_app PRIVATE nibblers_linux_options nibblers_testing GTest::gmock GTest::gtest_main)
  add_test(NAME unit.linux_app COMMAND test_linux_app --gtest_brief=1)
  set_tests_properties(unit.linux_app PROPERTIES LABELS unit TIMEOUT 120)
endif()

if(TARGET nibblers)
  add_test(NAME tool.nibblers.add_to_xscreensaver_refuses_a_pipe
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/pipe_at_xscreensaver.sh $<TARGET_FILE:nibblers>)
  set_tests_properties(tool.nibblers.add_to_xscreensaver_refuses_a_pipe PROPERTIES LABELS unit TIMEOUT 60)
endif()
