/*
 * Reads any file gdk-pixbuf can decode into a Surface, and writes a Surface out as PNG. Loading
 * takes only 8-bit RGB pixbufs, with or without alpha, and blends alpha over black rounded to
 * nearest, so transparent parts come out black. Saving packs the 0x00RRGGBB pixels into a
 * three-channel pixbuf. Failures come back as messages naming the path, with GLib's own message
 * added where it gives one.
 */
#include "graphics/x11/gdk_pictures.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace nib {
namespace {

struct PixbufRelease {
    void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufRelease>;

// Takes ownership of the GError and frees it; a null error gives "unknown error".
std::string takeMessage(GError* error) {
    std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return message;
}

// Colour channel c at coverage a (0 to 255) over black, rounded to nearest.
std::uint32_t overBlack(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }

}  // namespace

LoadedPicture GdkPictureLoader::load(const std::string& path) const {
    GError* error = nullptr;
    PixbufPtr pixbuf(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (!pixbuf) return {{}, "GdkPixbuf: cannot load " + path + ": " + takeMessage(error)};
    // A pixbuf that comes back with an error set still counts as loaded, and the error is freed
    // unread.
    if (error != nullptr) g_error_free(error);

    const int width = gdk_pixbuf_get_width(pixbuf.get());
    const int height = gdk_pixbuf_get_height(pixbuf.get());
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf.get()) != FALSE;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    if (width <= 0 || height <= 0) return {{}, "GdkPixbuf: " + path + " has no pixels"};
    if (gdk_pixbuf_get_colorspace(pixbuf.get()) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 || channels < (alpha ? 4 : 3)) {
        return {{}, "GdkPixbuf: " + path + " has a pixel layout this program does not read"};
    }
    // Computed in 64 bits so the product cannot overflow; the limit keeps the picture's byte size
    // within int32.
    if (static_cast<std::int64_t>(width) * height > std::numeric_limits<std::int32_t>::max() / 4) {
        return {{}, "GdkPixbuf: " + path + " is too large"};
    }

    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    Surface picture(width, height);
    for (int y = 0; y < height; ++y) {
        // The rowstride may pad rows beyond width * channels, so each row is found by it and not
        // by the width.
        const guint8* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        Pixel* out = picture.row(y);
        // Stepping by channels skips any channel past the three or four that are read.
        for (int x = 0; x < width; ++x, in += channels) {
            std::uint32_t r = in[0], g = in[1], b = in[2];
            if (alpha) {
                // Red 200 at alpha 128 gives (200 * 128 + 127) / 255 = 25727 / 255 = 100.
                r = overBlack(r, in[3]);
                g = overBlack(g, in[3]);
                b = overBlack(b, in[3]);
            }
            out[x] = (r << 16) | (g << 8) | b;
        }
    }
    return {std::move(picture), {}};
}

std::string savePng(const Surface& picture, const std::string& path) {
    if (picture.empty()) return "GdkPixbuf: no picture to save to " + path;
    // FALSE means no alpha channel, so each pixel takes three bytes.
    PixbufPtr pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.width(), picture.height()));
    if (!pixbuf) return "GdkPixbuf: cannot make a " + std::to_string(picture.width()) + " x " +
                        std::to_string(picture.height()) + " picture for " + path;
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    // The pixbuf's rows may be padded, so each row starts at y * stride and only width * 3 bytes
    // of it are written.
    for (int y = 0; y < picture.height(); ++y) {
        guint8* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        const Pixel* in = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            *out++ = static_cast<guint8>(in[x] >> 16);
            *out++ = static_cast<guint8>(in[x] >> 8);
            *out++ = static_cast<guint8>(in[x]);
        }
    }
    GError* error = nullptr;
    if (!gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", &error, nullptr)) {
        return "GdkPixbuf: cannot write " + path + ": " + takeMessage(error);
    }
    return {};
}

}  // namespace nib
