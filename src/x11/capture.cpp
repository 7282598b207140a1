/*
 * Reads pixels from the X server into Surfaces. pixelFormatOf builds a PixelFormat from a
 * TrueColor visual and the server's bits per pixel for its depth. capture fetches a rectangle with
 * XGetImage and decodes it in that format. savedScreenshotPixmap finds XScreenSaver's pixmap
 * through its property, and savedScreenshot hands that whole pixmap to capture.
 */
#include "x11/capture.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>

namespace nib::x11 {
namespace {

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

// Returns 0 when the server lists no pixmap format of this depth; if more than one matches, the
// last one listed wins.
int bitsPerPixelFor(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    if (formats) XFree(formats);
    return bits;
}

// True when the image's bytes are in this machine's order, such as an LSBFirst image on a
// little-endian host, so its rows can be decoded directly.
bool nativeByteOrder(const XImage& image) {
    return (image.byte_order == LSBFirst) == (std::endian::native == std::endian::little);
}

}  // namespace

std::optional<PixelFormat> pixelFormatOf(Display* display, const Visual* visual, int depth) {
    if (visual == nullptr || visual->c_class != TrueColor) return std::nullopt;
    return PixelFormat::trueColor(depth, bitsPerPixelFor(display, depth), static_cast<std::uint32_t>(visual->red_mask),
                                  static_cast<std::uint32_t>(visual->green_mask),
                                  static_cast<std::uint32_t>(visual->blue_mask));
}

std::optional<Surface> capture(Display* display, Drawable drawable, const Rect& area, const PixelFormat& format) {
    if (area.empty()) return std::nullopt;
    // ImagePtr frees the XImage on every return path.
    const ImagePtr image(XGetImage(display, drawable, area.x, area.y, static_cast<unsigned>(area.w),
                                   static_cast<unsigned>(area.h), AllPlanes, ZPixmap));
    if (!image) return std::nullopt;
    Surface picture(area.w, area.h);
    // The fast path decodes whole rows from the image's memory, stepping bytes_per_line per row;
    // it needs both the format's pixel width and the host's byte order.
    const bool rows = image->bits_per_pixel == format.bitsPerPixel() && nativeByteOrder(*image);
    for (std::int32_t y = 0; y < area.h; ++y) {
        Pixel* out = picture.row(y);
        if (rows) {
            format.decodeRow(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, out, area.w);
        } else {
            // Another byte order (a remote server): Xlib reads each pixel for us.
            for (std::int32_t x = 0; x < area.w; ++x) {
                out[x] = format.decode(static_cast<std::uint32_t>(XGetPixel(image.get(), x, y)));
            }
        }
    }
    return picture;
}

std::optional<SavedScreenshot> savedScreenshotPixmap(Display* display, Window window, Window root) {
    // Passing False creates the atom when no client has made it yet; the lookup below then just
    // finds no property.
    const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
    for (const Window holder : {window, root}) {
        Atom type = None;
        int bits = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status =
            XGetWindowProperty(display, holder, property, 0, 1, False, XA_PIXMAP, &type, &bits, &count, &after, &data);
        Pixmap pixmap = None;
        // Only a property of type PIXMAP and format 32 holding exactly one item is accepted; Xlib
        // hands 32-bit items back as longs, hence the read through unsigned long.
        if (status == Success && type == XA_PIXMAP && bits == 32 && count == 1) {
            pixmap = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
        }
        if (data) XFree(data);
        if (pixmap == None) continue;
        Window pixmapRoot = None;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        // XGetGeometry confirms the pixmap still exists and gives its size and depth; a pixmap
        // that has gone sends the search on to the root.
        if (!XGetGeometry(display, pixmap, &pixmapRoot, &x, &y, &w, &h, &border, &depth)) continue;
        return SavedScreenshot{pixmap, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                               static_cast<int>(depth)};
    }
    return std::nullopt;
}

std::optional<Surface> savedScreenshot(Display* display, Window window, Window root, const PixelFormat& format) {
    const auto shot = savedScreenshotPixmap(display, window, root);
    if (!shot) return std::nullopt;
    return capture(display, shot->pixmap, {0, 0, shot->width, shot->height}, format);
}

}  // namespace nib::x11
