# Whole-program tests of nibblers-settings, the GTK settings and help dialogs (tests/e2e/gtk/).
if(WIN32 OR NOT TARGET nibblers-settings)
  return()
endif()

# The program under test: nibblers-settings with the probe that reports its windows
# (tests/e2e/gtk/README.md), under the shipped program's name in a folder of its own.
add_executable(nibblers_settings_probed ${CMAKE_CURRENT_LIST_DIR}/gtk/probed_main.cpp ${CMAKE_CURRENT_LIST_DIR}/gtk/probe.cpp)
target_compile_options(nibblers_settings_probed PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_settings_probed PRIVATE nibblers_gtk_dialogs)
set_target_properties(nibblers_settings_probed PROPERTIES OUTPUT_NAME nibblers-settings
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/gtk_probed)
# The saver beside it, as the package puts bin/nibblers beside bin/nibblers-settings.
add_dependencies(nibblers_settings_probed nibblers)
add_custom_command(TARGET nibblers_settings_probed POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:nibblers> $<TARGET_FILE_DIR:nibblers_settings_probed>/nibblers)

set(gtk_e2e_cases
  escape_writes_defaults
  enter_stores_typed_values
  warns_once_about_a_high_count
  kinds_added_weighted_removed_and_repointed
  a_picture_becomes_a_kind
  lists_nibblers_in_xscreensaver
  color_and_image
  help_shows_the_linux_section_and_opens_links
  help_says_when_a_link_cannot_open
  names_the_file_it_could_not_write
  saver_configure_starts_it
  a_failing_handler_ends_the_program
  layout_fits_at_normal_scale
  layout_fits_at_double_scale
  installs_with_menu_entry_and_icons)

foreach(case ${gtk_e2e_cases})
  set(name e2e.gtk.${case})
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/gtk/settings_e2e.sh ${case})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;gtk"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "NIBBLERS_SETTINGS_BIN=$<TARGET_FILE:nibblers_settings_probed>;NIBBLERS_BIN=$<TARGET_FILE:nibblers>;NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name};NIBBLERS_BUILD_DIR=${CMAKE_BINARY_DIR};NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
