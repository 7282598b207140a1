# The Wayland saver on headless KWin and GNOME Shell (tests/e2e/desktops/saver_e2e.sh), on the
# compositors the desktops' fixtures start (tests/e2e/desktops.cmake) and shared with their cases.
if(WIN32 OR NOT TARGET nibblers OR NOT TARGET nibblers-e2e-kwin-input)
  return()
endif()

set(desktops_saver_kwin_cases photographs_through_screenshot2_and_eats)
set(desktops_saver_gnome_cases
  photographs_with_the_permission_and_leaves_no_file
  starts_from_its_color_without_the_permission
  ends_when_another_window_takes_the_keyboard
  allows_screenshots_when_asked)

foreach(desktop kwin gnome)
  foreach(case ${desktops_saver_${desktop}_cases})
    set(name e2e.${desktop}.${case})
    add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktops/saver_e2e.sh ${desktop} ${case})
    set_tests_properties(${name} PROPERTIES
      LABELS "e2e;${desktop};wayland"
      TIMEOUT 120
      RESOURCE_LOCK display
      FIXTURES_REQUIRED ${desktop}_compositor
      ENVIRONMENT "NIBBLERS_BIN=$<TARGET_FILE:nibblers>;NIBBLERS_BUILD_DIR=${PROJECT_BINARY_DIR};NIBBLERS_E2E_SHARED=${CMAKE_CURRENT_BINARY_DIR}/e2e/desktops-shared;NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}")
  endforeach()
endforeach()
