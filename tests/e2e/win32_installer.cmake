# Whole-program tests of the Windows setup program under Wine (tests/e2e/win32/installer_e2e.sh):
# each case installs into a Wine prefix of its own and removes everything again.
if(WIN32 OR NOT NIBBLERS_E2E_WIN_DIR)
  return()
endif()

foreach(case current_user all_users pages refusals running one_install signed)
  set(name e2e.win32.installer_${case})
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32/installer_e2e.sh ${case})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;wine"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "NIBBLERS_E2E_WIN_DIR=${NIBBLERS_E2E_WIN_DIR};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name};NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
