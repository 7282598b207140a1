# The Windows program: nibblers.scr, one self-contained executable (static runtime, no DLLs beyond
# the system's). Every .cpp of this folder is shell code; the programs' main functions (app/win32,
# app/make_kind) stay out of the library so that tests can link the rest.
file(GLOB win32_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/dialogs/*.cpp)
# The core's own pieces for Windows are built into the core.
list(FILTER win32_sources EXCLUDE REGEX "/win32/(ordinary_file|path_text|text)\\.cpp$")
list(APPEND win32_sources ${PROJECT_SOURCE_DIR}/src/app/win32/command_line.cpp)

add_library(nibblers_win32 STATIC ${win32_sources})
target_compile_options(nibblers_win32 PRIVATE ${NIBBLERS_WARNINGS})
# Unicode Win32 calls throughout; the ANSI ones the saver needs are named explicitly.
target_compile_definitions(nibblers_win32 PUBLIC UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(nibblers_win32 PUBLIC nibblers_core
  ole32 oleaut32 uuid windowscodecs gdi32 user32 advapi32 comdlg32 comctl32 shell32)

add_executable(nibblers_scr WIN32
  ${PROJECT_SOURCE_DIR}/src/app/win32/main.cpp
  ${PROJECT_SOURCE_DIR}/resources/nibblers.rc)
set_target_properties(nibblers_scr PROPERTIES OUTPUT_NAME nibblers SUFFIX .scr
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_options(nibblers_scr PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_scr PRIVATE nibblers_win32)
# The resource compiler finds the resource ids in src/ and the pictures beside the script.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/resources/nibblers.rc APPEND PROPERTY INCLUDE_DIRECTORIES
  ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/resources)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/resources/nibblers.rc APPEND PROPERTY OBJECT_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/nibblers.manifest ${PROJECT_SOURCE_DIR}/resources/nibblers.ico
  ${PROJECT_SOURCE_DIR}/resources/invisible.cur ${PROJECT_SOURCE_DIR}/resources/link_hand.cur
  ${CMAKE_CURRENT_LIST_DIR}/resources.hpp)

# nibblers-make-kind.exe: a console program that makes a nibbler kind from pictures.
add_executable(nibblers_make_kind ${PROJECT_SOURCE_DIR}/src/app/make_kind/win32_main.cpp)
set_target_properties(nibblers_make_kind PROPERTIES OUTPUT_NAME nibblers-make-kind
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_options(nibblers_make_kind PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_make_kind PRIVATE nibblers_make_kind_command nibblers_win32)

# The zip a Windows user downloads (cpack -G ZIP in a Windows build).
include(${PROJECT_SOURCE_DIR}/install/win32/packaging.cmake)
