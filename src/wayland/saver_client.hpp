#pragma once
// The saver on Wayland: every output photographed, covered on the overlay layer (a full-screen
// window where the compositor has no layer shell) and eaten, one saver screen per output.
#include "platform/platform.hpp"
#include "app/linux/saver_options.hpp"

namespace nib::wayland {

// Runs the saver, with the hooks of `platform`, until a key, a button, the sixth pointer movement
// or SIGTERM, SIGINT or SIGHUP ends it; returns 0 for all of those. A compositor that cannot be reached, offers too little, or
// goes away throws std::runtime_error naming Wayland.
int runSaver(const SaverOptions& options, const PlatformHooks& platform);

}  // namespace nib::wayland
