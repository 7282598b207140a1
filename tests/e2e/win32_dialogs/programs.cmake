# The Windows programs of the dialog tests, built with every Windows build that has the shell
# (tests/win32/tests.cmake includes this file): the probe, which the Linux build's e2e run finds
# beside nibblers.scr and which carries the resources of nibblers.scr (icon, pointers, manifest);
# the preview host, a small window that shows the preview (scripts/run.sh /p); and the dialogs'
# shell tests that need no whole program (run under Wine with the unit tests).
if(TARGET nibblers_win32 AND NOT TARGET nibblers_dialog_probe)
  add_executable(nibblers_dialog_probe ${CMAKE_CURRENT_LIST_DIR}/dialog_probe.cpp
    ${PROJECT_SOURCE_DIR}/resources/nibblers.rc)
  set_target_properties(nibblers_dialog_probe PROPERTIES OUTPUT_NAME nibblers-dialog-probe
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_compile_options(nibblers_dialog_probe PRIVATE ${NIBBLERS_WARNINGS})
  target_link_libraries(nibblers_dialog_probe PRIVATE nibblers_win32)

  add_executable(nibblers_preview_host WIN32 ${CMAKE_CURRENT_LIST_DIR}/preview_host.cpp)
  set_target_properties(nibblers_preview_host PROPERTIES OUTPUT_NAME nibblers-preview-host
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_compile_options(nibblers_preview_host PRIVATE ${NIBBLERS_WARNINGS})
  target_link_options(nibblers_preview_host PRIVATE -municode)
  target_link_libraries(nibblers_preview_host PRIVATE nibblers_win32)

  file(GLOB dialogs_win32_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/win32/dialogs/*.cpp)
  if(dialogs_win32_tests AND TARGET GTest::gtest_main)
    add_executable(test_dialogs_win32 ${dialogs_win32_tests})
    target_compile_options(test_dialogs_win32 PRIVATE ${NIBBLERS_WARNINGS})
    target_link_libraries(test_dialogs_win32 PRIVATE nibblers_win32 GTest::gmock GTest::gtest_main)
    add_test(NAME unit.dialogs_win32 COMMAND test_dialogs_win32 --gtest_brief=1)
    set_tests_properties(unit.dialogs_win32 PROPERTIES LABELS unit TIMEOUT 600)
  endif()
endif()
