# Whole-program tests on headless KWin and GNOME Shell (tests/e2e/desktops.sh), one compositor
# per desktop shared by its cases (tests/e2e/README.md).
if(WIN32 OR NOT TARGET nibblers OR NOT TARGET nibblers_wayland_protocols)
  return()
endif()

add_executable(nibblers-e2e-kwin-input ${CMAKE_CURRENT_LIST_DIR}/desktops/kwin_input.cpp)
target_compile_options(nibblers-e2e-kwin-input PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-kwin-input PRIVATE nibblers_wayland_protocols)

add_executable(nibblers-e2e-idle-inhibitor ${CMAKE_CURRENT_LIST_DIR}/desktops/idle_inhibitor.cpp)
target_compile_options(nibblers-e2e-idle-inhibitor PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-idle-inhibitor PRIVATE nibblers_wayland_protocols)

add_executable(nibblers-e2e-session-locker ${CMAKE_CURRENT_LIST_DIR}/desktops/session_locker.cpp)
target_compile_options(nibblers-e2e-session-locker PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-session-locker PRIVATE nibblers_wayland_protocols)

set(desktops_e2e_env
  "NIBBLERS_BIN=$<TARGET_FILE:nibblers>"
  "NIBBLERS_E2E_KWIN_INPUT=$<TARGET_FILE:nibblers-e2e-kwin-input>"
  "NIBBLERS_E2E_IDLE_INHIBITOR=$<TARGET_FILE:nibblers-e2e-idle-inhibitor>"
  "NIBBLERS_STARTER=$<TARGET_FILE:nibblers-starter>"
  "NIBBLERS_E2E_SESSION_LOCKER=$<TARGET_FILE:nibblers-e2e-session-locker>"
  "NIBBLERS_E2E_SHARED=${CMAKE_CURRENT_BINARY_DIR}/e2e/desktops-shared")

set(desktops_kwin_cases saver_covers_the_screen starter_starts_the_saver_after_idle
  starter_waits_while_an_idle_inhibitor_is_held)
set(desktops_gnome_cases saver_covers_the_screen starter_starts_the_saver_after_idle
  starter_honours_screensaver_inhibit starter_honours_gnome_session_inhibitors)
set(desktops_sway_cases starter_locks_and_starts_no_saver_under_the_lock)
set(desktops_x11_cases starter_starts_the_saver_after_idle settings_turn_the_starter_on_and_off
  starter_stays_out_of_the_way_of_xscreensaver)

# X11 needs no compositor of its own: the test run's X display, and a bus per case.
foreach(case ${desktops_x11_cases})
  add_test(NAME e2e.x11.${case} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktops/desktops_e2e.sh x11 ${case})
  set_tests_properties(e2e.x11.${case} PROPERTIES
    LABELS "e2e;x11"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "${desktops_e2e_env};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/e2e.x11.${case}")
endforeach()

foreach(desktop kwin gnome sway)
  add_test(NAME e2e.${desktop}.start COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktops/desktops_e2e.sh ${desktop} start-shared)
  add_test(NAME e2e.${desktop}.stop COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktops/desktops_e2e.sh ${desktop} stop-shared)
  set_tests_properties(e2e.${desktop}.start PROPERTIES FIXTURES_SETUP ${desktop}_compositor)
  set_tests_properties(e2e.${desktop}.stop PROPERTIES FIXTURES_CLEANUP ${desktop}_compositor)
  foreach(case ${desktops_${desktop}_cases})
    add_test(NAME e2e.${desktop}.${case} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktops/desktops_e2e.sh ${desktop} ${case})
    set_tests_properties(e2e.${desktop}.${case} PROPERTIES FIXTURES_REQUIRED ${desktop}_compositor)
  endforeach()
  foreach(case start stop ${desktops_${desktop}_cases})
    set(name e2e.${desktop}.${case})
    set_tests_properties(${name} PROPERTIES
      LABELS "e2e;${desktop}"
      TIMEOUT 120
      RESOURCE_LOCK display
      ENVIRONMENT "${desktops_e2e_env};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}")
  endforeach()
endforeach()
