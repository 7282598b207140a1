#pragma once
// The colour of the root window's background picture, when a desktop or a tool such as
// hsetroot left one of a single colour and named it (_XROOTPMAP_ID, ESETROOT_PMAP_ID). X keeps no
// readable record of a plain background pixel (xsetroot -solid), so that one cannot be read.
#include <X11/Xlib.h>

#include <optional>

#include "graphics/pixel_format.hpp"
#include "graphics/surface.hpp"

namespace nib::x11 {

// Errors are left to the connection's record, for the caller to take: a named pixmap that has
// gone is no fault.
std::optional<Pixel> rootPictureColor(Display* display, Window root, int depth, const PixelFormat& format);

}  // namespace nib::x11
