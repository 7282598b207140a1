# nibblers-make-kind's command line and run, the same on every system: its option table, the
# kind's files and its preview. Each system's program (posix.cmake, win32.cmake) adds its main
# function with its picture readers and writer.
add_library(nibblers_make_kind_command STATIC
  ${CMAKE_CURRENT_LIST_DIR}/make_kind_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_kind_command.cpp)
target_compile_options(nibblers_make_kind_command PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_make_kind_command PUBLIC nibblers_core)
