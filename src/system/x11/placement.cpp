/*
 * Reports where an X window sits relative to its root and what size it has. The window is taken as
 * top-level when it is the root itself or a direct child of it.
 */
#include "system/x11/placement.hpp"

namespace nib::x11 {

std::optional<Placement> placementOf(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    int x = 0, y = 0;
    Window child = None;
    // The window's origin (0, 0) is translated into root coordinates.
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return Placement{{x, y, attributes.width, attributes.height}, window == root || parent == root};
}

}  // namespace nib::x11
