# Whole-program tests of the Linux saver with XScreenSaver and as a Debian package
# (tests/e2e/x11/xscreensaver_e2e.sh).
if(WIN32 OR NOT TARGET nibblers OR NOT TARGET nibblers-settings)
  return()
endif()

set(x11_xscreensaver_e2e_cases
  package_passes_lintian
  panel_passes_only_what_changes
  added_to_xscreensaver_and_selected
  ends_by_the_signal)

foreach(case ${x11_xscreensaver_e2e_cases})
  set(name e2e.x11.${case})
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/x11/xscreensaver_e2e.sh ${case})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;x11"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "NIBBLERS_BIN=$<TARGET_FILE:nibblers>;NIBBLERS_SETTINGS_BIN=$<TARGET_FILE:nibblers-settings>;NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name};NIBBLERS_BUILD_DIR=${CMAKE_BINARY_DIR};NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
