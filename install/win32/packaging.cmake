# The Windows download, a zip made by cpack -G ZIP in a Windows build:
#   nibblers.scr        the screen saver, one self-contained program
#   nibblers-make-kind.exe  a console program that makes a nibbler kind from pictures
#   kinds\              the gallery of nibbler kinds, ready to add in the settings dialog
#   read-me.txt         how to install it
install(TARGETS nibblers_scr nibblers_make_kind RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/kinds/ DESTINATION kinds
  FILES_MATCHING PATTERN "*.nibbler" PATTERN "*.bmp")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/read-me.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME nibblers)
# Named by the version as people read it (2.0.2), as the setup and the about box show it.
set(CPACK_PACKAGE_VERSION ${NIBBLERS_VERSION_TEXT})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_PACKAGE_FILE_NAME nibblers-${NIBBLERS_VERSION_TEXT}-win64)
else()
  set(CPACK_PACKAGE_FILE_NAME nibblers-${NIBBLERS_VERSION_TEXT}-win32)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

# The setup program, nibblers-<version>-setup.exe beside nibblers.scr, made by NSIS's makensis
# from nibblers.nsi with every build of the 64-bit preset (NSIS's 64-bit stub; 64-bit saver).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_program(NIBBLERS_MAKENSIS makensis)
  if(NOT NIBBLERS_MAKENSIS)
    message(WARNING "makensis not found (Debian package nsis): no setup program is built")
  else()
    # The gallery's files, installed and removed one by one: the uninstaller removes only what
    # the setup put there.
    file(GLOB setup_kinds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/kinds/*.nibbler
      ${PROJECT_SOURCE_DIR}/resources/kinds/*.bmp)
    list(SORT setup_kinds)
    set(setup_install "")
    set(setup_uninstall "")
    foreach(kind ${setup_kinds})
      get_filename_component(kind_name ${kind} NAME)
      string(APPEND setup_install "  File \"${kind}\"\n")
      string(APPEND setup_uninstall "  Delete \"$INSTDIR\\kinds\\${kind_name}\"\n")
    endforeach()
    set(setup_files ${CMAKE_BINARY_DIR}/setup/files.nsh)
    file(CONFIGURE OUTPUT ${setup_files} CONTENT
      "!macro Kinds_Install\n${setup_install}!macroend\n!macro Kinds_Uninstall\n${setup_uninstall}!macroend\n")
    # Signing (README.md): the saver as it is built, the setup and its uninstaller as makensis
    # writes them, all with scripts/sign-windows.sh and the certificate it is given.
    option(NIBBLERS_SIGN "Sign nibblers.scr and the setup program with scripts/sign-windows.sh (osslsigncode)" OFF)
    set(setup_sign "")
    if(NIBBLERS_SIGN)
      add_custom_command(TARGET nibblers_scr POST_BUILD
        COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sign-windows.sh $<TARGET_FILE:nibblers_scr> VERBATIM)
      set(setup_sign "-DSIGN=bash \"${PROJECT_SOURCE_DIR}/scripts/sign-windows.sh\"")
    endif()
    set(setup_exe ${CMAKE_BINARY_DIR}/nibblers-${NIBBLERS_VERSION_TEXT}-setup.exe)
    add_custom_command(OUTPUT ${setup_exe}
      COMMAND ${NIBBLERS_MAKENSIS} -V2 -NOCD -DVERSION=${PROJECT_VERSION} -DVERSION_TEXT=${NIBBLERS_VERSION_TEXT}
        -DSCR=$<TARGET_FILE:nibblers_scr> -DMAKEKIND=$<TARGET_FILE:nibblers_make_kind> -DSOURCE=${PROJECT_SOURCE_DIR} -DFILES=${setup_files}
        -DOUTFILE=${setup_exe} ${setup_sign} ${CMAKE_CURRENT_LIST_DIR}/nibblers.nsi
      DEPENDS nibblers_scr nibblers_make_kind ${CMAKE_CURRENT_LIST_DIR}/nibblers.nsi ${CMAKE_CURRENT_LIST_DIR}/read-me.txt
        ${CMAKE_CURRENT_LIST_DIR}/setup-side.bmp ${PROJECT_SOURCE_DIR}/resources/nibblers.ico ${setup_files}
        ${setup_kinds}
      COMMENT "Making nibblers-${NIBBLERS_VERSION_TEXT}-setup.exe"
      VERBATIM)
    add_custom_target(nibblers_setup ALL DEPENDS ${setup_exe})
  endif()
endif()
