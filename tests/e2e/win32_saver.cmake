# Whole-program tests of nibblers.scr under Wine on an X display (tests/e2e/README.md). The
# Linux build runs them against the Windows build in NIBBLERS_E2E_WIN_DIR; a Windows build with
# NIBBLERS_E2E on runs them against its own programs.
if(WIN32)
  if(NOT TARGET nibblers_scr OR NOT TARGET nibblers_e2e_host)
    return()
  endif()
  set(win32_e2e_scr $<TARGET_FILE:nibblers_scr>)
  set(win32_e2e_host $<TARGET_FILE:nibblers_e2e_host>)
elseif(NIBBLERS_E2E_WIN_DIR)
  # Missing programs make the tests fail with a message that names them, never skip.
  set(win32_e2e_scr ${NIBBLERS_E2E_WIN_DIR}/nibblers.scr)
  set(win32_e2e_host ${NIBBLERS_E2E_WIN_DIR}/nibblers-e2e-host.exe)
else()
  return()
endif()

set(win32_e2e_cases
  first_frame_is_the_desktop
  eats_to_the_background_color
  eats_to_a_picture
  ends_on_key
  ends_on_click
  ends_on_sixth_mouse_movement
  preview_embeds_and_ends_with_its_host
  preview_shows_the_picture
  change_password_returns
  preview_without_a_handle_fails_clearly
  unknown_switch_ends_at_once
  covers_two_monitors
  resources_name_the_saver
  a_failing_tick_is_reported_and_ends_the_saver
  a_kind_with_hostile_numbers_runs_as_the_built_in_kind)

foreach(case ${win32_e2e_cases})
  set(name e2e.win32.${case})
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32/saver_e2e.sh ${case})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;wine"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "NIBBLERS_SCR=${win32_e2e_scr};NIBBLERS_E2E_HOST=${win32_e2e_host};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name};NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()

# The Windows zip lists the saver, the gallery and the read-me (needs no display).
if(NOT WIN32 AND NIBBLERS_E2E_WIN_DIR)
  add_test(NAME package.win64_zip COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32/zip_contents.sh)
  set_tests_properties(package.win64_zip PROPERTIES LABELS "e2e;package" TIMEOUT 120
    ENVIRONMENT "NIBBLERS_E2E_WIN_DIR=${NIBBLERS_E2E_WIN_DIR};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/package.win64_zip;NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endif()
