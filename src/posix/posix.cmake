# What the Linux shells share (POSIX and the GNOME platform libraries, no toolkit): the platform
# hooks, the signals that end a saver, pictures through GdkPixbuf, the desktop's settings through
# GIO; and the tools built on them alone, nibblers-render and nibblers-make-kind.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)

# The platform hooks of a POSIX system (platform/platform.hpp): local time, /proc and the
# environment, file checks; the signals that end a saver; one saver per display; ~/.xscreensaver;
# failures kept inside a C library's callbacks.
add_library(nibblers_posix STATIC
  ${CMAKE_CURRENT_LIST_DIR}/local_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_location.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xscreensaver_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/callback_failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/one_saver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_platform.cpp)
target_compile_options(nibblers_posix PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_posix PUBLIC nibblers_platform nibblers_settings)

# Picture files through GdkPixbuf: the PictureLoader of the Linux programs.
add_library(nibblers_gdk_pictures STATIC ${CMAKE_CURRENT_LIST_DIR}/gdk_pictures.cpp)
target_compile_options(nibblers_gdk_pictures PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_gdk_pictures PUBLIC nibblers_graphics PkgConfig::GDK_PIXBUF)

# Drawings with their transparency, every frame of an animation: what kinds are made from.
add_library(nibblers_gdk_frames STATIC ${CMAKE_CURRENT_LIST_DIR}/gdk_frames.cpp)
target_compile_options(nibblers_gdk_frames PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_gdk_frames PUBLIC nibblers_graphics PkgConfig::GDK_PIXBUF)

# The desktop's own settings (GNOME, MATE, Cinnamon) through GIO, not GTK.
add_library(nibblers_desktop_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/desktop_settings.cpp)
target_compile_options(nibblers_desktop_settings PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_desktop_settings PUBLIC nibblers_platform PRIVATE PkgConfig::GIO)

# nibblers-render: the core run headless on a picture of a desktop, frames written as PNG.
add_executable(nibblers-render ${PROJECT_SOURCE_DIR}/src/app/render/render_main.cpp)
target_compile_options(nibblers-render PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-render PRIVATE nibblers_gdk_pictures nibblers_posix nibblers_core)

# nibblers-make-kind: a nibbler kind from pictures with transparency.
add_executable(nibblers-make-kind ${PROJECT_SOURCE_DIR}/src/app/make_kind/linux_main.cpp)
target_compile_options(nibblers-make-kind PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-make-kind PRIVATE nibblers_make_kind_command nibblers_gdk_frames
                      nibblers_gdk_pictures nibblers_posix)

# The idle starter's D-Bus parts (GIO, no GTK): org.freedesktop.ScreenSaver of its own, and what
# it asks of the desktop (GNOME's idle monitor and inhibitors, the lock, other saver daemons).
add_library(nibblers_gio_session STATIC
  ${CMAKE_CURRENT_LIST_DIR}/screensaver_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_session.cpp)
target_compile_options(nibblers_gio_session PRIVATE ${NIBBLERS_WARNINGS})
target_include_directories(nibblers_gio_session PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nibblers_gio_session PUBLIC nibblers_idle nibblers_posix PkgConfig::GIO)

# nibblers-settings' side of the idle starter: its settings, autostart entry and process, and
# GNOME's screenshot permission.
add_library(nibblers_starter_control STATIC ${CMAKE_CURRENT_LIST_DIR}/starter_control.cpp)
target_compile_options(nibblers_starter_control PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_starter_control PUBLIC nibblers_gio_session nibblers_idle nibblers_posix PkgConfig::GIO)
