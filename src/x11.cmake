# Linux pieces that need system libraries. Each program lists its own sources, so a later X11
# saver program can be added here beside the render tool without picking up its main().
find_package(PkgConfig REQUIRED)
pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)

# The platform facts the core asks of a Linux shell: local time, environment, program folder.
add_library(nibblers_x11_system STATIC ${CMAKE_CURRENT_SOURCE_DIR}/base/x11/local_time.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/settings/x11/process_location.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/settings/x11/xscreensaver_file.cpp)
target_compile_options(nibblers_x11_system PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_x11_system PUBLIC nibblers_settings)

# Picture files through GdkPixbuf: the PictureLoader of the Linux programs.
add_library(nibblers_x11_pictures STATIC ${CMAKE_CURRENT_SOURCE_DIR}/graphics/x11/gdk_pictures.cpp)
target_include_directories(nibblers_x11_pictures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(nibblers_x11_pictures PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_x11_pictures PUBLIC nibblers_graphics PkgConfig::GDK_PIXBUF)

# nibblers-render: the core run headless on a picture of a desktop, frames written as PNG.
add_executable(nibblers-render ${CMAKE_CURRENT_SOURCE_DIR}/app/x11/render_main.cpp)
target_compile_options(nibblers-render PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-render PRIVATE nibblers_x11_pictures nibblers_core)

# The saver's X11 shell: the connection and its signals, grabs, capture, the frame buffer and
# the window and loop of the saver.
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xext)
  message(FATAL_ERROR "X11: the Xext library (MIT-SHM) is missing; install libxext-dev")
endif()
add_library(nibblers_x11_shell STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/display.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/signals.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/input_grabs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics/x11/pixel_format.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics/x11/capture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics/x11/desktop_fit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screen/x11/frame_buffer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screen/x11/saver_window.cpp)
target_compile_options(nibblers_x11_shell PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_x11_shell PUBLIC nibblers_x11_pictures nibblers_x11_system nibblers_core X11::X11 X11::Xext)

# nibblers: the saver by itself, in a window, or as a display mode of XScreenSaver.
add_executable(nibblers ${CMAKE_CURRENT_SOURCE_DIR}/app/x11/main.cpp)
target_compile_options(nibblers PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers PRIVATE nibblers_x11_shell)

# nibblers-settings, the GTK settings program that `nibblers --configure` starts.
include(${CMAKE_CURRENT_LIST_DIR}/gtk.cmake)

include(${PROJECT_SOURCE_DIR}/install/linux/packaging.cmake)
