#pragma once
#include <wayland-client.h>

namespace nib::wayland {

// Throws std::runtime_error saying why the connection to the compositor ended: the protocol error
// the compositor reported, or the system's reason.
[[noreturn]] void throwConnectionLost(wl_display* display);

}  // namespace nib::wayland
