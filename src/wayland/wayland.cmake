# The saver's Wayland shell: protocol code generated at build time with wayland-scanner from the
# vendored wlr protocols (third_party/wlr-protocols) and Debian's wayland-protocols.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

set(nibblers_wayland_generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${nibblers_wayland_generated})

# nibblers_wayland_protocol(NAME XML): NAME-protocol.c and NAME-client.h in the generated folder,
# their sources appended to nibblers_wayland_protocol_sources.
set(nibblers_wayland_protocol_sources)
function(nibblers_wayland_protocol name xml)
  set(header ${nibblers_wayland_generated}/${name}-client.h)
  set(code ${nibblers_wayland_generated}/${name}-protocol.c)
  # The layer shell names an argument `namespace`, a C++ keyword: the header that C++ includes
  # calls it name_space (the generated C code and the protocol on the wire are the same).
  add_custom_command(OUTPUT ${header}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND sed -i -e "s/\\bnamespace\\b/name_space/g" ${header}
    DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  set(nibblers_wayland_protocol_sources ${nibblers_wayland_protocol_sources} ${header} ${code} PARENT_SCOPE)
endfunction()

set(wlr_protocols ${PROJECT_SOURCE_DIR}/third_party/wlr-protocols)
nibblers_wayland_protocol(wlr-layer-shell ${wlr_protocols}/wlr-layer-shell-unstable-v1.xml)
nibblers_wayland_protocol(wlr-screencopy ${wlr_protocols}/wlr-screencopy-unstable-v1.xml)
nibblers_wayland_protocol(wlr-virtual-pointer ${wlr_protocols}/wlr-virtual-pointer-unstable-v1.xml)
nibblers_wayland_protocol(xdg-shell ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
nibblers_wayland_protocol(xdg-output ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml)
# The idle starter's idle time, and the idle inhibitor of its tests.
nibblers_wayland_protocol(ext-idle-notify ${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml)
nibblers_wayland_protocol(idle-inhibit ${WAYLAND_PROTOCOLS_DIR}/unstable/idle-inhibit/idle-inhibit-unstable-v1.xml)
# The screen locker of the idle starter's tests.
nibblers_wayland_protocol(ext-session-lock ${WAYLAND_PROTOCOLS_DIR}/staging/ext-session-lock/ext-session-lock-v1.xml)
# KDE's, from Debian's plasma-wayland-protocols: its idle time, and test input on KWin.
find_package(PlasmaWaylandProtocols REQUIRED)
nibblers_wayland_protocol(kde-idle ${PLASMA_WAYLAND_PROTOCOLS_DIR}/idle.xml)
nibblers_wayland_protocol(fake-input ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml)

# The generated code is not ours: it builds without our warnings-as-errors.
add_library(nibblers_wayland_protocols STATIC ${nibblers_wayland_protocol_sources})
target_include_directories(nibblers_wayland_protocols PUBLIC ${nibblers_wayland_generated})
target_link_libraries(nibblers_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

# The photograph's sources on the session bus, through GIO's D-Bus (GdkPixbuf links GIO already):
# KWin's ScreenShot2 and the desktop portal's Screenshot with the permission GNOME keeps for it,
# where the compositor lets no client copy its outputs.
add_library(nibblers_wayland_dbus STATIC
  ${CMAKE_CURRENT_LIST_DIR}/session_bus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raw_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photograph_policy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kwin_screenshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/portal_screenshot.cpp)
target_compile_options(nibblers_wayland_dbus PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_wayland_dbus PUBLIC nibblers_graphics PkgConfig::GIO)

# The shell, by concern: waits that give way to signals, outputs, covers, the seat's input, the
# photographs, and the saver's loop that ties them to the run.
add_library(nibblers_wayland_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/connection_lost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shm_pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shm_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screencopy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stale_areas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shm_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/covers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seat_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photographs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saver_client.cpp)
target_compile_options(nibblers_wayland_shell PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_wayland_shell PUBLIC nibblers_wayland_protocols nibblers_wayland_dbus
                      nibblers_desktop_settings nibblers_posix nibblers_core)

# The idle starter's Wayland part: the session's idle time.
add_library(nibblers_wayland_idle STATIC ${CMAKE_CURRENT_LIST_DIR}/idle_watch.cpp)
target_compile_options(nibblers_wayland_idle PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers_wayland_idle PUBLIC nibblers_idle nibblers_posix nibblers_wayland_protocols)
