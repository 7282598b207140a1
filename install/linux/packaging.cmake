# Installing the Linux saver, and its Debian package (cpack -G DEB in the linux build):
#   libexec/xscreensaver/nibblers                the program, where XScreenSaver keeps its display modes
#   bin/nibblers                                 a link to it
#   share/xscreensaver/config/nibblers.xml       its settings as XScreenSaver shows them
#   share/applications/screensavers/nibblers.desktop   for the screen savers of Xfce and MATE
#   share/man/man6/nibblers.6.gz                 the manual
#   share/man/man1/nibblers-settings.1.gz        the settings program's manual
#   share/man/man1/nibblers-make-kind.1.gz       the kind maker's manual
#   bin/nibblers-starter                         the idle starter, with its manual nibblers-starter.1.gz
#   share/doc/nibblers/copyright, changelog.gz   the terms and the history, as Debian keeps them
#   share/nibblers/kinds/                        the gallery of nibbler kinds, ready to add
#   bin/nibblers-settings                        the settings dialog (GTK), also `nibblers --configure`
#   share/applications/nibblers-settings.desktop its entry in the applications menu
#   share/applications/nibblers.desktop          no menu entry: KWin lets the saver photograph the desktop
#   share/icons/hicolor/<size>/apps/nibblers.png the icon, drawn by tools/draw, in every size
set(nibblers_install_dir ${CMAKE_CURRENT_LIST_DIR})
# The package's maintainer, as Debian requires it: a name and an address.
set(NIBBLERS_DEB_MAINTAINER "The Nibblers project <nibblers-saver@users.noreply.github.com>"
  CACHE STRING "Maintainer of the Debian package (Name <address>)")

# Manual pages and the changelog are compressed as Debian has them (gzip -9n: no name, no time).
set(nibblers_doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(nibblers_docs nibblers.6 nibblers-settings.1 nibblers-make-kind.1 nibblers-starter.1 changelog)
set(nibblers_docs_gz "")
foreach(doc ${nibblers_docs})
  configure_file(${nibblers_install_dir}/${doc} ${nibblers_doc}/${doc} @ONLY)
  add_custom_command(OUTPUT ${nibblers_doc}/${doc}.gz
    COMMAND gzip -9nkf ${doc}
    DEPENDS ${nibblers_doc}/${doc} WORKING_DIRECTORY ${nibblers_doc} VERBATIM)
  list(APPEND nibblers_docs_gz ${nibblers_doc}/${doc}.gz)
endforeach()
add_custom_target(nibblers-docs ALL DEPENDS ${nibblers_docs_gz})

install(TARGETS nibblers RUNTIME DESTINATION libexec/xscreensaver)
install(FILES ${nibblers_install_dir}/nibblers.xml DESTINATION share/xscreensaver/config)
install(FILES ${nibblers_doc}/nibblers.6.gz DESTINATION share/man/man6)
install(FILES ${nibblers_doc}/nibblers-settings.1.gz ${nibblers_doc}/nibblers-make-kind.1.gz
  ${nibblers_doc}/nibblers-starter.1.gz DESTINATION share/man/man1)
install(FILES ${nibblers_install_dir}/copyright ${nibblers_doc}/changelog.gz DESTINATION share/doc/nibblers)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/kinds/ DESTINATION share/nibblers/kinds
  FILES_MATCHING PATTERN "*.nibbler" PATTERN "*.bmp")
install(TARGETS nibblers-settings RUNTIME DESTINATION bin)
install(TARGETS nibblers-make-kind RUNTIME DESTINATION bin)
install(TARGETS nibblers-starter RUNTIME DESTINATION bin)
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
OnlyShowIn=MATE;XFCE;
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
  # KWin hands its screenshots (org.kde.KWin.ScreenShot2) only to a program named, by the full
  # path of its executable, in an installed application's Exec with this key; the file's own name
  # does not count, NoDisplay keeps it out of the menus, and OnlyShowIn would hide it from KWin.
  file(WRITE "${root}/share/applications/nibblers.desktop"
"[Desktop Entry]
Type=Application
Name=Nibblers
Comment=Small creatures eat your desktop away.
Exec=${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/nibblers
TryExec=${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/nibblers
Icon=nibblers
Terminal=false
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
")
  message(STATUS "Installing: ${root}/share/applications/nibblers.desktop")
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nibblers)
set(CPACK_PACKAGE_VERSION ${NIBBLERS_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT "${NIBBLERS_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver whose creatures eat the desktop")
# Debian shows the description as written: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Nibblers photographs the screen and lets small creatures loose on the
picture; they crawl about and eat it away to a colour or a picture. It runs
by itself on X11 or on a Wayland compositor (every output covered; started by
the compositor's idle tool such as swayidle), or as a display mode of
XScreenSaver (nibblers --add-to-xscreensaver lists it there); its settings
dialog, nibblers-settings, is in the applications menu.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/nibblers-saver/nibblers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # nibblers_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # dependencies from the program's libraries (libwayland-client0 too)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, swayidle")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
