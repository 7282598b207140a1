# nibblers-make-kind.exe under Wine, against the Linux nibblers-make-kind (tests/e2e/win32/make_kind.sh).
if(NOT WIN32 AND NIBBLERS_E2E_WIN_DIR AND TARGET nibblers-make-kind)
  add_test(NAME e2e.win32.make_kind_gives_the_linux_kind COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32/make_kind.sh)
  set_tests_properties(e2e.win32.make_kind_gives_the_linux_kind PROPERTIES
    LABELS "e2e;wine"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "NIBBLERS_MAKE_KIND_EXE=${NIBBLERS_E2E_WIN_DIR}/nibblers-make-kind.exe;NIBBLERS_MAKE_KIND=$<TARGET_FILE:nibblers-make-kind>;NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/make_kind;NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endif()
