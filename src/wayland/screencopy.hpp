#pragma once
// The photograph of an output through wlr-screencopy: what the output shows, without the
// pointer, at the output's own pixel size.
#include <wayland-client.h>

#include <optional>
#include <string>

#include "graphics/surface.hpp"

struct zwlr_screencopy_manager_v1;

namespace nib::wayland {

// Waits for the compositor to copy the output (its other events wait meanwhile). Nothing when it
// fails or offers no format this program reads; `problem` then says why. Throws
// std::runtime_error when the connection is lost.
std::optional<Surface> photographOutput(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* manager,
                                        wl_output* output, std::string& problem);

}  // namespace nib::wayland
