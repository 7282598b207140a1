#pragma once
// The saver on Wayland: every output photographed, covered on the overlay layer (a full-screen
// window where the compositor has no layer shell) and eaten, one saver screen per output, all of
// one run.
#include <cstdint>
#include <optional>

#include "graphics/picture_loader.hpp"
#include "settings/settings.hpp"

namespace nib::wayland {

// What the program asks of the Wayland saver.
struct SaverRequest {
    Settings settings;                  // the settings file's, with the command line's overrides
    std::optional<std::uint64_t> seed;  // a repeatable run
};

// Runs the saver, reading pictures with `pictures`, until a key, a button, a wheel, the sixth
// pointer movement, SIGTERM, SIGINT or SIGHUP (also while it still waits for the compositor) ends
// it, or, where the compositor has no overlay layer, another window takes the keyboard; returns 0
// for all of those. A compositor that cannot be reached, offers too little, or goes away throws
// std::runtime_error naming Wayland.
int runSaver(const SaverRequest& request, const PictureLoader& pictures);

}  // namespace nib::wayland
