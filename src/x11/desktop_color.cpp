/*
 * Finds the desktop's single background colour in the pixmap a desktop tool named on the root
 * window. It samples a few strips of that pixmap over the connection and lets singleColor judge
 * them.
 */
#include "x11/desktop_color.hpp"

#include <X11/Xatom.h>

#include <vector>

#include "x11/capture.hpp"
#include "platform/desktop_color.hpp"

namespace nib::x11 {

std::optional<Pixel> rootPictureColor(Display* display, Window root, int depth, const PixelFormat& format) {
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        // With only_if_exists True, None means no client ever made the atom, so no property can
        // carry it.
        const Atom property = XInternAtom(display, name, True);
        if (property == None) continue;
        Atom type = None;
        int bits = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap pixmap = None;
        if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &bits, &count, &after, &data) ==
                Success &&
            type == XA_PIXMAP && bits == 32 && count == 1) {
            pixmap = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
        }
        if (data) XFree(data);
        if (pixmap == None) continue;
        Window pixmapRoot = None;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, pixmapDepth = 0;
        // The pixmap must have the depth that format describes, since capture decodes with it; an
        // empty pixmap leaves nothing to sample.
        if (!XGetGeometry(display, pixmap, &pixmapRoot, &x, &y, &w, &h, &border, &pixmapDepth) ||
            static_cast<int>(pixmapDepth) != depth || w == 0 || h == 0) {
            continue;
        }
        // Its top, middle and bottom rows and its middle column: a picture is read whole only
        // when it is a small tile, and a photograph is told from one colour in a few kilobytes.
        const auto width = static_cast<std::int32_t>(w), height = static_cast<std::int32_t>(h);
        std::vector<Pixel> samples;
        const Rect strips[] = {
            {0, 0, width, 1}, {0, height / 2, width, 1}, {0, height - 1, width, 1}, {width / 2, 0, 1, height}};
        for (const Rect& strip : strips) {
            const auto part = capture(display, pixmap, strip, format);
            // A strip that cannot be read ends the search with nothing; the other property is not
            // tried.
            if (!part) return std::nullopt;
            for (std::int32_t row = 0; row < part->height(); ++row) {
                samples.insert(samples.end(), part->row(row), part->row(row) + part->width());
            }
        }
        // The first usable pixmap decides; the second name is tried only when the first gives
        // none.
        return singleColor(samples);
    }
    return std::nullopt;
}

}  // namespace nib::x11
