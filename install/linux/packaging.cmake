# Installing the Linux saver, and its Debian package (cpack -G DEB in the linux build):
#   libexec/xscreensaver/nibblers                the program, where XScreenSaver keeps its display modes
#   bin/nibblers                                 a link to it
#   share/xscreensaver/config/nibblers.xml       its settings as XScreenSaver shows them
#   share/applications/screensavers/nibblers.desktop   for the screen savers of Xfce and MATE
#   share/man/man6/nibblers.6                    the manual
#   share/nibblers/kinds/                        the gallery of nibbler kinds, ready to add
#   bin/nibblers-settings                        the settings dialog (GTK), also `nibblers --configure`
#   share/applications/nibblers-settings.desktop its entry in the applications menu
#   share/icons/hicolor/<size>/apps/nibblers.png the icon, drawn by resources/draw, in every size
set(nibblers_install_dir ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS nibblers RUNTIME DESTINATION libexec/xscreensaver)
install(FILES ${nibblers_install_dir}/nibblers.xml DESTINATION share/xscreensaver/config)
configure_file(${nibblers_install_dir}/nibblers.6 ${CMAKE_CURRENT_BINARY_DIR}/nibblers.6 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/nibblers.6 DESTINATION share/man/man6)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/kinds/ DESTINATION share/nibblers/kinds
  FILES_MATCHING PATTERN "*.nibbler" PATTERN "*.bmp")
install(TARGETS nibblers-settings RUNTIME DESTINATION bin)
install(TARGETS nibblers-make-kind RUNTIME DESTINATION bin)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/icon-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME nibblers.png)
endforeach()

# The link and the .desktop file name the program where it ends up, which is known only when
# installing (cmake --install --prefix, or /usr in the package).
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${root}/bin" "${root}/share/applications/screensavers")
  file(CREATE_LINK ../libexec/xscreensaver/nibblers "${root}/bin/nibblers" SYMBOLIC)
  message(STATUS "Installing: ${root}/bin/nibblers -> ../libexec/xscreensaver/nibblers")
  file(WRITE "${root}/share/applications/screensavers/nibblers.desktop"
"[Desktop Entry]
Type=Application
Name=Nibblers
Comment=Small creatures eat your desktop away.
Exec=${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/nibblers --root
TryExec=${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/nibblers
StartupNotify=false
Terminal=false
Categories=Screensaver;
")
  message(STATUS "Installing: ${root}/share/applications/screensavers/nibblers.desktop")
  file(WRITE "${root}/share/applications/nibblers-settings.desktop"
"[Desktop Entry]
Type=Application
Name=Nibblers Settings
GenericName=Screen Saver Settings
Comment=Choose how many nibblers eat your desktop, what they eat it to, and which kinds take part
Exec=${CMAKE_INSTALL_PREFIX}/bin/nibblers-settings
TryExec=${CMAKE_INSTALL_PREFIX}/bin/nibblers-settings
Icon=nibblers
Terminal=false
StartupNotify=true
StartupWMClass=Nibblers-settings
Categories=Settings;DesktopSettings;GTK;
Keywords=screensaver;screen saver;xscreensaver;nibblers;
")
  message(STATUS "Installing: ${root}/share/applications/nibblers-settings.desktop")
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nibblers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nibblers <https://github.com/nibblers-saver/nibblers/issues>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver whose creatures eat the desktop")
set(CPACK_PACKAGE_DESCRIPTION "Nibblers photographs the screen and lets small creatures loose on the picture; \
they crawl about and eat it away to a colour or a picture. It runs by itself on X11 or on a Wayland \
compositor (every output covered; started by the compositor's idle tool such as swayidle), or as a display \
mode of XScreenSaver; its settings dialog, nibblers-settings, is in the applications menu.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/nibblers-saver/nibblers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # nibblers_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # dependencies from the program's libraries (libwayland-client0 too)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, swayidle")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
