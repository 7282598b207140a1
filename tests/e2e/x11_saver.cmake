# Whole-program tests of the Linux saver `nibblers` on an X display (tests/e2e/README.md).
if(WIN32 OR NOT TARGET nibblers)
  return()
endif()

add_executable(nibblers-e2e-x11 ${CMAKE_CURRENT_LIST_DIR}/x11/x11_e2e_helper.cpp)
target_compile_options(nibblers-e2e-x11 PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-x11 PRIVATE nibblers_x11_shell)

set(x11_e2e_cases
  first_frame_is_the_desktop
  eats_the_chosen_color
  eats_the_desktops_color
  ends_on_key
  ends_on_click
  ends_on_sixth_pointer_movement
  ends_on_signals
  draws_in_a_given_window
  runs_in_a_window_of_its_own
  covers_two_monitors
  options
  xml_options_are_accepted
  draws_at_other_depths
  xscreensaver_runs_it
  installs_and_packages)

foreach(case ${x11_e2e_cases})
  set(name e2e.x11.${case})
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/x11/saver_e2e.sh ${case})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;x11"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "NIBBLERS_BIN=$<TARGET_FILE:nibblers>;NIBBLERS_E2E_HELPER=$<TARGET_FILE:nibblers-e2e-x11>;NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name};NIBBLERS_BUILD_DIR=${CMAKE_BINARY_DIR};NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
