# Whole-program tests on headless KWin and GNOME Shell (tests/e2e/desktops.sh), one compositor
# per desktop shared by its cases (tests/e2e/README.md).
if(WIN32 OR NOT TARGET nibblers OR NOT TARGET nibblers_wayland_protocols)
  return()
endif()

add_executable(nibblers-e2e-kwin-input ${CMAKE_CURRENT_LIST_DIR}/desktops/kwin_input.cpp)
target_compile_options(nibblers-e2e-kwin-input PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-kwin-input PRIVATE nibblers_wayland_protocols)

set(desktops_e2e_env
  "NIBBLERS_BIN=$<TARGET_FILE:nibblers>"
  "NIBBLERS_E2E_KWIN_INPUT=$<TARGET_FILE:nibblers-e2e-kwin-input>"
  "NIBBLERS_E2E_SHARED=${CMAKE_CURRENT_BINARY_DIR}/e2e/desktops-shared")

set(desktops_kwin_cases saver_covers_the_screen)
set(desktops_gnome_cases saver_covers_the_screen)

foreach(desktop kwin gnome)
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
