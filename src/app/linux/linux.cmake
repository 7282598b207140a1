# nibblers: the Linux saver, on X11 by itself, in a window or as a display mode of XScreenSaver,
# or on Wayland; its command line is its own (the option table of saver_options).
add_library(nibblers_linux_options STATIC
  ${CMAKE_CURRENT_LIST_DIR}/saver_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_program.cpp)
target_compile_options(nibblers_linux_options PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_linux_options PUBLIC nibblers_core)

add_executable(nibblers ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_compile_options(nibblers PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers PRIVATE nibblers_linux_options nibblers_gdk_pictures nibblers_x11_shell nibblers_wayland_shell)

# nibblers-starter: starts the saver when the session is idle, where no screen-saver daemon does.
add_executable(nibblers-starter ${CMAKE_CURRENT_LIST_DIR}/starter_main.cpp ${CMAKE_CURRENT_LIST_DIR}/starter.cpp)
target_compile_options(nibblers-starter PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-starter PRIVATE nibblers_wayland_idle nibblers_gio_session nibblers_x11_idle
                      nibblers_posix nibblers_idle)

include(${PROJECT_SOURCE_DIR}/install/linux/packaging.cmake)
