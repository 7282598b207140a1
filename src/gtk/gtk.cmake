# nibblers-settings: the settings and help dialogs in GTK 3 (gtkmm), a program of its own so that
# the saver stays a small Xlib program that starts fast. Included from src/CMakeLists.txt.
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)

# The dialogs, bound to the core's dialog model.
add_library(nibblers_gtk_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gtk_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/starter_dialog.cpp)
target_compile_options(nibblers_gtk_dialogs PRIVATE ${NIBBLERS_WARNINGS})
target_compile_definitions(nibblers_gtk_dialogs PRIVATE NIBBLERS_VERSION="${PROJECT_VERSION}")
target_link_libraries(nibblers_gtk_dialogs PUBLIC nibblers_dialogs nibblers_posix nibblers_gdk_pictures nibblers_gdk_frames
                      nibblers_starter_control PkgConfig::GTKMM)

add_executable(nibblers-settings ${PROJECT_SOURCE_DIR}/src/app/gtk/main.cpp)
target_compile_options(nibblers-settings PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-settings PRIVATE nibblers_gtk_dialogs)
