#pragma once
// Where an X window lies on the screen, for fitting the desktop picture to it.
#include <X11/Xlib.h>

#include <optional>

#include "graphics/desktop_fit.hpp"

namespace nib::x11 {

// Where `window` lies on the root, and whether it is top-level; nothing when it does not exist.
std::optional<Placement> placementOf(Display* display, Window window);

// The monitor that holds the centre of `onRoot` (a rectangle of the root), as Xinerama reports
// the monitors; the whole root where Xinerama is not active or no monitor holds it.
Rect monitorAround(Display* display, Window root, const Rect& onRoot);

}  // namespace nib::x11
