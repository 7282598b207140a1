# The settings and help dialogs of nibblers.scr under Wine (scripts in tests/e2e/win32_dialogs/).
# In a Windows build this only builds the probe program; the Linux build runs the tests against
# the Windows build in NIBBLERS_E2E_WIN_DIR.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/win32_dialogs/programs.cmake)
  return()
endif()

set(_dialogs_win_dir "${NIBBLERS_E2E_WIN_DIR}")
if(NOT _dialogs_win_dir)
  set(_dialogs_win_dir "${PROJECT_SOURCE_DIR}/build/win64")
endif()

function(nibblers_dialog_test name script)
  set(work "${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}")
  add_test(NAME e2e.dialogs.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32_dialogs/${script} "${_dialogs_win_dir}" "${work}" ${ARGN})
  set_tests_properties(e2e.dialogs.${name} PROPERTIES
    LABELS "e2e;wine" TIMEOUT 120 RESOURCE_LOCK display)
endfunction()

nibblers_dialog_test(configure_escape_writes_defaults configure_escape.sh)
nibblers_dialog_test(configure_enter_stores_typed_values configure_enter.sh)
nibblers_dialog_test(configure_warns_once_about_a_high_count configure_high_count.sh)
nibblers_dialog_test(configure_is_owned_by_and_centred_on_the_given_window configure_owner.sh)
nibblers_dialog_test(configure_adds_weights_removes_and_repoints_kinds configure_kinds.sh)
nibblers_dialog_test(configure_makes_a_kind_from_a_picture configure_kind_from_picture.sh)
nibblers_dialog_test(configure_color_and_image configure_color_image.sh)
nibblers_dialog_test(configure_nibbler_dialog_starts_in_the_kinds_folder configure_kinds_start_folder.sh)
nibblers_dialog_test(help_opens_and_escape_closes_it help_escape.sh)
nibblers_dialog_test(layout_fits_at_100_percent layout_check.sh 96)
nibblers_dialog_test(layout_fits_at_125_percent layout_check.sh 120)
nibblers_dialog_test(layout_fits_at_150_percent layout_check.sh 144)
nibblers_dialog_test(layout_fits_at_200_percent layout_check.sh 192)
nibblers_dialog_test(configure_enter_presses_the_focused_button configure_enter_on_a_button.sh)
nibblers_dialog_test(configure_number_boxes_take_the_clipboard_keys configure_clipboard.sh)
nibblers_dialog_test(configure_one_click_on_ok_after_the_warning configure_high_count_click.sh)
nibblers_dialog_test(configure_names_the_file_it_could_not_write configure_save_failure.sh)
nibblers_dialog_test(help_keeps_its_place_and_opens_links_by_key help_keeps_its_place.sh)
