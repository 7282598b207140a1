# Linux pieces that need system libraries. Each program lists its own sources, so a later X11
# saver program can be added here beside the render tool without picking up its main().
find_package(PkgConfig REQUIRED)
pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

# The platform hooks of a POSIX system (platform/platform.hpp): local time, /proc and the
# environment, file checks; and the signals that end a saver. Shared by every Linux shell.
add_library(nibblers_posix STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/base/posix/local_time.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/settings/posix/process_location.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/settings/posix/xscreensaver_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/posix/signals.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/posix/posix_platform.cpp)
target_compile_options(nibblers_posix PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_posix PUBLIC nibblers_platform nibblers_settings)

# Picture files through GdkPixbuf: the PictureLoader of the Linux programs.
add_library(nibblers_gdk_pictures STATIC ${CMAKE_CURRENT_SOURCE_DIR}/graphics/gdk/gdk_pictures.cpp)
target_include_directories(nibblers_gdk_pictures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(nibblers_gdk_pictures PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_gdk_pictures PUBLIC nibblers_graphics PkgConfig::GDK_PIXBUF)

# nibblers-render: the core run headless on a picture of a desktop, frames written as PNG.
add_executable(nibblers-render ${CMAKE_CURRENT_SOURCE_DIR}/app/render/render_main.cpp)
target_compile_options(nibblers-render PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-render PRIVATE nibblers_gdk_pictures nibblers_posix nibblers_core)

# Drawings with their transparency, every frame of an animation: what kinds are made from.
add_library(nibblers_gdk_frames STATIC ${CMAKE_CURRENT_SOURCE_DIR}/graphics/gdk/gdk_frames.cpp)
target_include_directories(nibblers_gdk_frames PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(nibblers_gdk_frames PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_gdk_frames PUBLIC nibblers_graphics PkgConfig::GDK_PIXBUF)

# nibblers-make-kind: a nibbler kind from pictures with transparency.
add_executable(nibblers-make-kind ${CMAKE_CURRENT_SOURCE_DIR}/app/make_kind/make_kind_main.cpp)
target_compile_options(nibblers-make-kind PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-make-kind PRIVATE nibblers_gdk_frames nibblers_gdk_pictures nibblers_posix nibblers_core)

# The saver's X11 shell (Xlib only): the connection, grabs, capture, the window's placement,
# the frame buffer and its frame targets, and the window and loop of the saver; the desktop's
# background colour from the root's picture or the desktop's settings (GIO, not GTK).
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xext)
  message(FATAL_ERROR "X11: the Xext library (MIT-SHM) is missing; install libxext-dev")
endif()
if(NOT TARGET X11::Xinerama)
  message(FATAL_ERROR "X11: the Xinerama library (the monitors of a screen) is missing; install libxinerama-dev")
endif()
add_library(nibblers_x11_shell STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/display.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/input_grabs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/placement.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/x11/desktop_colour.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/gio/desktop_settings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics/x11/capture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screen/x11/frame_buffer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screen/x11/saver_window.cpp)
target_compile_options(nibblers_x11_shell PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_x11_shell PUBLIC nibblers_gdk_pictures nibblers_posix nibblers_core X11::X11 X11::Xext
                      X11::Xinerama PkgConfig::GIO)

# The saver's Wayland shell.
include(${CMAKE_CURRENT_LIST_DIR}/wayland.cmake)

# nibblers: the saver by itself (on X11 or Wayland), in a window, or as a display mode of XScreenSaver.
add_executable(nibblers ${CMAKE_CURRENT_SOURCE_DIR}/app/x11/main.cpp)
target_compile_options(nibblers PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers PRIVATE nibblers_x11_shell nibblers_wayland_shell)

# nibblers-settings, the GTK settings program that `nibblers --configure` starts.
include(${CMAKE_CURRENT_LIST_DIR}/gtk.cmake)

include(${PROJECT_SOURCE_DIR}/install/linux/packaging.cmake)
