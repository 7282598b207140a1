# Tests of nibblers-make-kind's command line: the option table, and the manual page's option list
# checked against it. Included from tests/CMakeLists.txt wherever the program is built.
if(TARGET nibblers_make_kind_command)
  file(GLOB make_kind_app_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(test_make_kind_app ${make_kind_app_test_sources})
  target_compile_options(test_make_kind_app PRIVATE ${NIBBLERS_WARNINGS})
  target_compile_definitions(test_make_kind_app PRIVATE
    NIBBLERS_MAKE_KIND_MANUAL="${PROJECT_SOURCE_DIR}/install/linux/nibblers-make-kind.1")
  target_link_libraries(test_make_kind_app PRIVATE nibblers_make_kind_command nibblers_testing GTest::gmock
                        GTest::gtest_main)
  add_test(NAME unit.make_kind_app COMMAND test_make_kind_app --gtest_brief=1)
  set_tests_properties(unit.make_kind_app PROPERTIES LABELS unit TIMEOUT 120)
endif()
