# Tests of what the Linux shells share: the POSIX platform hooks, the GdkPixbuf picture loader
# (also on the gallery of nibbler kinds), the drawings and animation frames kinds are made from,
# and the tools built on them. Included from tests/CMakeLists.txt on non-Windows builds.
if(TARGET nibblers_posix)
  file(GLOB posix_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(test_posix ${posix_test_sources} ${shell_test_sources})
  target_compile_options(test_posix PRIVATE ${NIBBLERS_WARNINGS})
  target_compile_definitions(test_posix PRIVATE NIBBLERS_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                               NIBBLERS_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
  target_include_directories(test_posix PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_posix PRIVATE nibblers_posix nibblers_gdk_pictures nibblers_gdk_frames
                        nibblers_make_kind_command nibblers_core
                        nibblers_testing GTest::gmock GTest::gtest_main)
  add_test(NAME unit.posix COMMAND test_posix --gtest_brief=1)
  set_tests_properties(unit.posix PROPERTIES LABELS unit TIMEOUT 120)
endif()

if(TARGET nibblers-render)
  set(render_fixtures ${PROJECT_SOURCE_DIR}/tests/fixtures)
  # A short seeded run on a small picture writes its frame.
  add_test(NAME tool.render.writes_a_frame
    COMMAND nibblers-render ${render_fixtures}/pictures/grid.png ${render_fixtures}/settings/defaults.cfg 7 40
            ${CMAKE_CURRENT_BINARY_DIR}/render-frame.png)
  # A desktop picture that does not decode is reported, not a crash.
  add_test(NAME tool.render.reports_a_broken_desktop
    COMMAND nibblers-render ${render_fixtures}/pictures/corrupt.png ${render_fixtures}/settings/defaults.cfg 7 40
            ${CMAKE_CURRENT_BINARY_DIR}/render-broken.png)
  set_tests_properties(tool.render.reports_a_broken_desktop PROPERTIES WILL_FAIL TRUE)
  set_tests_properties(tool.render.writes_a_frame tool.render.reports_a_broken_desktop PROPERTIES LABELS unit TIMEOUT 120)
endif()

if(TARGET nibblers-make-kind)
  set(make_kind_out ${CMAKE_CURRENT_BINARY_DIR}/make-kind)
  # The program itself: an animated GIF in, a kind and its preview out.
  add_test(NAME tool.make_kind.writes_a_kind_and_its_preview
    COMMAND nibblers-make-kind --force --output ${make_kind_out}/walker.nibbler --preview ${make_kind_out}/preview
            ${PROJECT_SOURCE_DIR}/tests/fixtures/drawings/walker.gif)
  # A picture without an opaque pixel is refused with a message, not a crash.
  add_test(NAME tool.make_kind.refuses_an_empty_picture
    COMMAND nibblers-make-kind --force --output ${make_kind_out}/empty.nibbler
            ${PROJECT_SOURCE_DIR}/tests/fixtures/drawings/empty.png)
  set_tests_properties(tool.make_kind.refuses_an_empty_picture PROPERTIES WILL_FAIL TRUE)
  set_tests_properties(tool.make_kind.writes_a_kind_and_its_preview tool.make_kind.refuses_an_empty_picture
    PROPERTIES LABELS unit TIMEOUT 120)
endif()
