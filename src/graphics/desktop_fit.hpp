#pragma once
// The desktop picture for a window that may not be the size of the screen. Pure, so that it is
// tested without a server.
#include "graphics/surface.hpp"

namespace nib {

// Where a window lies on the root, and whether it is a top-level window (the root, or a child of
// it: a full-screen window per monitor) rather than one inside another program (a preview).
struct Placement {
    Rect onRoot;
    bool topLevel = true;
};

// The picture itself when the sizes agree; the window's own part of a picture of the whole root
// for a top-level window that lies inside it; otherwise the whole picture scaled to the window.
Surface desktopFor(const Surface& picture, const Placement& window);

}  // namespace nib
