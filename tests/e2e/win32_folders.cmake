# The Windows programs in folders named in Latin-1, CJK, symbols, an emoji and plain ASCII with
# spaces, under Wine (tests/e2e/win32/folders_e2e.sh). The cases share one Wine prefix of their
# own, made and removed around them; each leaves it as it found it.
if(WIN32 OR NOT NIBBLERS_E2E_WIN_DIR)
  return()
endif()

set(folders_e2e_env
  "NIBBLERS_E2E_WIN_DIR=${NIBBLERS_E2E_WIN_DIR}"
  "NIBBLERS_E2E_SETUP=${NIBBLERS_E2E_WIN_DIR}/nibblers-${NIBBLERS_VERSION_TEXT}-setup.exe"
  "NIBBLERS_E2E_SHARED=${CMAKE_CURRENT_BINARY_DIR}/e2e/win32-folders-shared"
  "NIBBLERS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

foreach(case start stop latin1 cjk symbols emoji spaces)
  if(case STREQUAL "start" OR case STREQUAL "stop")
    set(name e2e.win32.folders.${case})
  else()
    set(name e2e.win32.folder_${case})
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32/folders_e2e.sh ${case})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;wine"
    TIMEOUT 120
    RESOURCE_LOCK display
    ENVIRONMENT "${folders_e2e_env};NIBBLERS_E2E_WORK=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}")
  if(case STREQUAL "start")
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP win32_folders)
  elseif(case STREQUAL "stop")
    set_tests_properties(${name} PROPERTIES FIXTURES_CLEANUP win32_folders)
  else()
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED win32_folders)
  endif()
endforeach()
