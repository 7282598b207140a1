#pragma once
// A photograph of KWin's whole workspace through org.kde.KWin.ScreenShot2 (CaptureWorkspace, on
// the session bus): the pixels come over a pipe, so no file is written, and without the pointer.
// KWin answers only a program whose installed .desktop file lists the interface in
// X-KDE-DBUS-Restricted-Interfaces (the package installs one for nibblers).
#include <chrono>
#include <optional>
#include <string>

#include "graphics/surface.hpp"
#include "wayland/session_bus.hpp"

namespace nib::gio {

struct KWinScreenshot {
    std::optional<Surface> picture;  // the workspace at its outputs' pixel density
    std::string problem;             // why there is none
    bool stopped = false;            // a signal ended the wait
};

// Asks KWin, when it runs (a KWin that is not there is not started), and waits at most `timeout`
// for the picture, or until the bus's stop descriptor is readable.
KWinScreenshot takeKWinScreenshot(SessionBus& bus, std::chrono::milliseconds timeout);

}  // namespace nib::gio
