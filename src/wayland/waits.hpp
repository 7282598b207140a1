#pragma once
// Waiting for the compositor without ever missing an ending signal: every wait of the Wayland
// saver (the start's round trips, a photograph, the loop) polls the connection and the signal
// descriptor together, so that SIGTERM or SIGINT ends the saver even while a frozen compositor
// never answers. libwayland's own blocking calls wait on the connection alone.
#include <wayland-client.h>

#include <functional>

#include "posix/signals.hpp"

namespace nib::wayland {

// Thrown out of a wait when an ending signal came: the saver ends, by that signal.
struct EndedBySignal {};

// Dispatches `queue` (the display's default queue when null) until `done()` is true. Throws
// EndedBySignal when a signal comes first, std::runtime_error when the connection is lost.
void dispatchUntil(wl_display* display, wl_event_queue* queue, const posix::EndingSignals& signals,
                   const std::function<bool()>& done);

// A round trip on the default queue: every request sent so far has been answered.
void roundtrip(wl_display* display, const posix::EndingSignals& signals);

// Sends what is queued, waiting for room on the socket as long as the compositor reads nothing;
// throws as dispatchUntil.
void flush(wl_display* display, const posix::EndingSignals& signals);

}  // namespace nib::wayland
