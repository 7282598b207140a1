#pragma once
// The photograph of an output through wlr-screencopy: what the output shows, without the
// pointer, at the output's own pixel size.
#include <wayland-client.h>

#include <optional>
#include <string>

#include "graphics/surface.hpp"
#include "posix/signals.hpp"

struct zwlr_screencopy_manager_v1;

namespace nib::wayland {

struct OutputPhotograph {
    std::optional<Surface> picture;
    std::string problem;  // why there is none; empty when there is one
};

// Waits for the compositor to copy the output, without the pointer (its other events wait
// meanwhile). No picture when it fails or offers no format this program reads. Throws
// std::runtime_error when the connection is lost, EndedBySignal (waits.hpp) when an ending signal
// comes first.
OutputPhotograph photographOutput(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* manager,
                                  wl_output* output, const posix::EndingSignals& signals);

}  // namespace nib::wayland
