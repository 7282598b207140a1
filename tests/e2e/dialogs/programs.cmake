# The Windows program of the dialog tests, built with every Windows build that has the shell
# (tests/win32/tests.cmake includes this file), so that the Linux build's e2e run finds it beside
# nibblers.scr. It carries the resources of nibblers.scr (icon, pointers, manifest).
if(TARGET nibblers_win32 AND NOT TARGET nibblers_dialog_probe)
  add_executable(nibblers_dialog_probe ${CMAKE_CURRENT_LIST_DIR}/dialog_probe.cpp
    ${PROJECT_SOURCE_DIR}/resources/nibblers.rc)
  set_target_properties(nibblers_dialog_probe PROPERTIES OUTPUT_NAME nibblers-dialog-probe
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_compile_options(nibblers_dialog_probe PRIVATE ${NIBBLERS_WARNINGS})
  target_link_libraries(nibblers_dialog_probe PRIVATE nibblers_win32)
endif()
