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
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_PACKAGE_FILE_NAME nibblers-${PROJECT_VERSION}-win64)
else()
  set(CPACK_PACKAGE_FILE_NAME nibblers-${PROJECT_VERSION}-win32)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
