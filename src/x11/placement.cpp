/*
 * Finds where a window lies in root coordinates and whether its parent is the root, and which
 * Xinerama monitor holds the centre of a root rectangle, falling back to the whole root.
 */
#include "x11/placement.hpp"

#include <X11/extensions/Xinerama.h>

namespace nib::x11 {

std::optional<Placement> placementOf(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    // Only the parent is wanted here, to tell a top-level window; the children list goes unused.
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return Placement{{x, y, attributes.width, attributes.height}, window == root || parent == root};
}

Rect monitorAround(Display* display, Window root, const Rect& onRoot) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    Rect found{0, 0, attributes.width, attributes.height};
    int events = 0, errors = 0;
    if (!XineramaQueryExtension(display, &events, &errors) || !XineramaIsActive(display)) return found;
    int count = 0;
    XineramaScreenInfo* monitors = XineramaQueryScreens(display, &count);
    // Halves round down: the rectangle {100, 0, 801, 600} has its centre at (500, 300).
    const std::int64_t cx = std::int64_t{onRoot.x} + onRoot.w / 2, cy = std::int64_t{onRoot.y} + onRoot.h / 2;
    for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& m = monitors[i];
        // Right and bottom edges are excluded, so a centre on a shared edge goes to the monitor
        // starting there.
        if (cx >= m.x_org && cx < m.x_org + m.width && cy >= m.y_org && cy < m.y_org + m.height) {
            found = {m.x_org, m.y_org, m.width, m.height};
            break;
        }
    }
    if (monitors) XFree(monitors);
    return found;
}

}  // namespace nib::x11
