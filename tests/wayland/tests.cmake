# Tests of the Wayland shell's pieces that need no compositor: reading a photograph's pixels, the
# rectangles two alternating buffers must copy, and the portal's call where there is no bus or
# one that never answers. Included from tests/CMakeLists.txt.
if(TARGET nibblers_wayland_shell)
  file(GLOB wayland_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(test_wayland ${wayland_test_sources})
  target_compile_options(test_wayland PRIVATE ${NIBBLERS_WARNINGS})
  target_link_libraries(test_wayland PRIVATE nibblers_wayland_shell nibblers_testing GTest::gmock GTest::gtest_main)
  add_test(NAME unit.wayland COMMAND test_wayland --gtest_brief=1)
  set_tests_properties(unit.wayland PROPERTIES LABELS unit TIMEOUT 120)
endif()
