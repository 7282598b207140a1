/*
 * Turns a broken Wayland connection into an exception. A protocol error names the interface,
 * object id and code the compositor reported. Any other error uses the system message for the
 * display's error code, or for errno when that code is zero.
 */
#include "wayland/connection_lost.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace nib::wayland {

void throwConnectionLost(wl_display* display) {
    const int error = wl_display_get_error(display);
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
        throw std::runtime_error("Wayland: the compositor ended the connection over a protocol error (" +
                                 std::string(interface ? interface->name : "unknown") + " " + std::to_string(id) +
                                 ", code " + std::to_string(code) + ")");
    }
    throw std::runtime_error("Wayland: the connection to the compositor was lost (" +
                             std::string(std::strerror(error ? error : errno)) + ")");
}

}  // namespace nib::wayland
