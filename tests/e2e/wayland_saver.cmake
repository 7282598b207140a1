# Whole-program tests of `nibblers` on Wayland, on a headless sway (tests/e2e/README.md).
if(WIN32 OR NOT TARGET nibblers OR NOT TARGET nibblers_wayland_protocols)
  return()
endif()

add_executable(nibblers-e2e-pointer ${CMAKE_CURRENT_LIST_DIR}/wayland/virtual_pointer.cpp)
target_compile_options(nibblers-e2e-pointer PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-pointer PRIVATE nibblers_wayland_protocols)

set(wayland_e2e_env
  "NIBBLERS_BIN=$<TARGET_FILE:nibblers>"
  "NIBBLERS_E2E_POINTER=$<TARGET_FILE:nibblers-e2e-pointer>"
  "NIBBLERS_E2E_SHARED=${CMAKE_CURRENT_BINARY_DIR}/e2e/wayland-shared")

# One compositor for the cases that leave it as they found it: started and stopped around them.
add_test(NAME e2e.wayland.start COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wayland/saver_e2e.sh start-shared)
add_test(NAME e2e.wayland.stop COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wayland/saver_e2e.sh stop-shared)
set_tests_properties(e2e.wayland.start PROPERTIES FIXTURES_SETUP wayland_compositor)
set_tests_properties(e2e.wayland.stop PROPERTIES FIXTURES_CLEANUP wayland_compositor)

set(wayland_shared_cases
  first_frame_is_the_desktop
  eats_the_chosen_color
  ends_on_key
  ends_on_click
  ends_on_sixth_pointer_movement
  ends_on_signals
  ends_on_the_wheel
  ends_on_sixth_movement_from_a_fractional_position
  ends_on_movements_across_outputs
  one_saver_per_session
  draws_scale_two_one_to_one
  started_by_swayidle
  photographs_through_the_portal_without_screencopy
  starts_from_the_color_when_the_portal_gives_no_photograph)
# Cases with a compositor of their own: it freezes, goes away, gains an output, or is Weston.
set(wayland_own_cases
  ends_on_signals_while_the_compositor_is_frozen
  ends_when_the_compositor_goes
  covers_an_output_added_while_it_runs
  covers_an_added_output_from_the_color_after_the_portal
  covers_with_a_full_screen_window_on_weston)

foreach(case start stop ${wayland_shared_cases} ${wayland_own_cases})
  set(name e2e.wayland.${case})
  if(NOT TEST ${name})
    add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wayland/saver_e2e.sh ${case})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;wayland"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "${wayland_e2e_env};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}")
endforeach()
foreach(case ${wayland_shared_cases})
  set_tests_properties(e2e.wayland.${case} PROPERTIES FIXTURES_REQUIRED wayland_compositor)
endforeach()
