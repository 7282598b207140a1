#pragma once
// The saver on X11: over the whole screen by itself, in a window of its own, or in a window a
// host (XScreenSaver) hands it. Owns the loop: the X connection, the signals that end it and the
// animation timer; the core's saver screen does the rest.
#include <cstdint>
#include <optional>

#include "graphics/picture_loader.hpp"
#include "settings/settings.hpp"

namespace nib::x11 {

// What the program asks of the X11 saver.
struct SaverRequest {
    enum class Place {
        fullScreen,  // by itself, over the whole root window, taking keyboard and pointer
        window,      // in an ordinary window of its own, for trying it out
        host,        // in a window someone else owns (XScreenSaver, a screen saver's preview)
    };
    Place place = Place::fullScreen;
    // For Place::host: that window; nothing for the virtual root (or the root itself).
    std::optional<std::uint32_t> hostWindow;
    Settings settings;                  // the settings file's, with the command line's overrides
    std::optional<std::uint64_t> seed;  // a repeatable run
};

// Runs the saver as `request` places it, reading pictures with `pictures`, until input (by
// itself), the window's close box (in its own window), the host window's end (in a host) or
// SIGTERM, SIGINT or SIGHUP end it; returns the exit code, 0 for all of those. Failures of the
// environment throw std::runtime_error naming the subsystem ("X11: ..."); grabs and the pointer
// are given back first.
int runSaver(const SaverRequest& request, const PictureLoader& pictures);

}  // namespace nib::x11
