# The saver's X11 shell (Xlib only): the connection, grabs, capture, the window's placement, the
# frame buffer and its frame targets, the window and loop of the saver, and the desktop's
# background colour from the root's picture.
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xext)
  message(FATAL_ERROR "X11: the Xext library (MIT-SHM) is missing; install libxext-dev")
endif()
if(NOT TARGET X11::Xinerama)
  message(FATAL_ERROR "X11: the Xinerama library (the monitors of a screen) is missing; install libxinerama-dev")
endif()
add_library(nibblers_x11_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_grabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saver_window.cpp)
target_compile_options(nibblers_x11_shell PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_x11_shell PUBLIC nibblers_gdk_pictures nibblers_desktop_settings nibblers_posix
                      nibblers_core X11::X11 X11::Xext X11::Xinerama)

# The idle starter's X11 part: idle time through MIT-SCREEN-SAVER (libXss).
if(NOT TARGET X11::Xss)
  message(FATAL_ERROR "X11: the Xss library (MIT-SCREEN-SAVER) is missing; install libxss-dev")
endif()
add_library(nibblers_x11_idle STATIC ${CMAKE_CURRENT_LIST_DIR}/idle_query.cpp)
target_compile_options(nibblers_x11_idle PRIVATE ${NIBBLERS_WARNINGS})
target_include_directories(nibblers_x11_idle PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nibblers_x11_idle PUBLIC X11::X11 X11::Xss)
