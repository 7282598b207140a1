/*
 * Picks a window's picture: unchanged when the sizes match, cropped when a top-level window lies
 * inside it, stretched otherwise.
 */
#include "graphics/desktop_fit.hpp"

namespace nib {

Surface desktopFor(const Surface& picture, const Placement& window) {
    const Rect& w = window.onRoot;
    if (picture.width() == w.w && picture.height() == w.h) return picture;
    Surface desktop(w.w, w.h);
    // The intersection equals w only when the window lies wholly inside the picture.
    if (window.topLevel && intersect(w, picture.bounds()) == w) {
        desktop.copyFrom(picture, w, 0, 0);
    } else {
        desktop.stretchFrom(picture, picture.bounds(), desktop.bounds());
    }
    return desktop;
}

}  // namespace nib
