#pragma once
// The idle starter's X11 part: the session's idle time from the MIT-SCREEN-SAVER extension, and
// whether XScreenSaver runs (it then starts savers itself).
#include <X11/Xlib.h>

#include <chrono>
#include <optional>

namespace nib::x11 {

// How long the server has seen no input; nullopt when the extension is missing.
std::optional<std::chrono::milliseconds> idleTime(Display* display);

// XScreenSaver runs on this display: a window of its own carries _SCREENSAVER_VERSION.
bool xscreensaverRuns(Display* display);

}  // namespace nib::x11
