#pragma once
// Pictures of the X screen: the root window as it looks now, and the screenshot XScreenSaver
// keeps for its display modes (a pixmap named by the _SCREENSAVER_SCREENSHOT property of its
// window or of the root). Errors are left to the connection's error record; these return nothing.
#include <X11/Xlib.h>

#include <optional>

#include "graphics/surface.hpp"
#include "graphics/pixel_format.hpp"

namespace nib::x11 {

// The pixel layout of a TrueColor visual at `depth`; nothing for other visuals or layouts.
std::optional<PixelFormat> pixelFormatOf(Display* display, const Visual* visual, int depth);

// The rectangle `area` of a window or pixmap of `format`'s depth; nothing when the server refuses.
std::optional<Surface> capture(Display* display, Drawable drawable, const Rect& area, const PixelFormat& format);

// XScreenSaver's screenshot for `window`: the pixmap named by the property on the window, else on
// the root, with its size and depth. Nothing when neither names a pixmap that exists.
struct SavedScreenshot {
    Pixmap pixmap = None;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int depth = 0;
};
std::optional<SavedScreenshot> savedScreenshotPixmap(Display* display, Window window, Window root);

// The picture of that screenshot read over the connection. Nothing when there is none, or its
// pixmap cannot be read in `format`.
std::optional<Surface> savedScreenshot(Display* display, Window window, Window root, const PixelFormat& format);

}  // namespace nib::x11
