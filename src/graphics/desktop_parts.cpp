/*
 * Cuts one photograph of a multi-output desktop into a surface per output. cutDesktop takes the
 * bounding rectangle of every output's logical rectangle and refuses empty inputs, sizeless
 * outputs or a photograph whose shape does not match the layout within a pixel. It then maps each
 * output's rectangle into photograph pixels by rounded proportion and stretches that region to the
 * output's pixel size. On refusal, parts stays empty and problem says why.
 */
#include "graphics/desktop_parts.hpp"

#include <algorithm>
#include <cstdlib>

namespace nib {

Rect layoutBounds(std::span<const OutputPlace> outputs) {
    Rect bounds;
    for (const OutputPlace& o : outputs) bounds = unite(bounds, o.logical);
    return bounds;
}

namespace {

std::string sizeText(std::int64_t w, std::int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Where logical coordinate `v` (from the layout's origin) falls in a photograph side of `photo`
// pixels showing `logical` units.
std::int32_t toPhoto(std::int64_t v, std::int64_t photo, std::int64_t logical) {
    // Rounds v * photo / logical to nearest: v 960, photo 3840, logical 1920 gives 7374720 / 3840
    // = 1920. Truncating division rounds correctly only for v >= 0.
    return static_cast<std::int32_t>((2 * v * photo + logical) / (2 * logical));  // rounded, v >= 0
}

}  // namespace

DesktopParts cutDesktop(const Surface& photograph, std::span<const OutputPlace> outputs) {
    DesktopParts result;
    const Rect bounds = layoutBounds(outputs);
    if (bounds.empty() || photograph.empty()) {
        result.problem = "there is no photograph or no output to cut it for";
        return result;
    }
    for (const OutputPlace& o : outputs) {
        if (o.logical.empty() || o.pixelWidth <= 0 || o.pixelHeight <= 0) {
            result.problem = "an output has no size";
            return result;
        }
    }
    const std::int64_t pw = photograph.width();
    const std::int64_t ph = photograph.height();
    // Some one scale must take the layout's sides to the photograph's, each within a pixel.
    const std::int64_t lw = bounds.w;
    const std::int64_t lh = bounds.h;
    // Cross-multiplied shape test: a 1920 x 1080 photograph of a 1920 x 1200 layout gives 1919 *
    // 1200 > 1081 * 1920, so it is refused.
    if ((pw - 1) * lh > (ph + 1) * lw || (ph - 1) * lw > (pw + 1) * lh) {
        result.problem = "the photograph (" + sizeText(pw, ph) +
                         " pixels) does not have the shape of the outputs' layout (" + sizeText(bounds.w, bounds.h) +
                         ")";
        return result;
    }
    result.parts.reserve(outputs.size());
    for (const OutputPlace& o : outputs) {
        // Offsets from the layout's origin are never negative, as toPhoto needs.
        const std::int64_t left = o.logical.x - bounds.x;
        const std::int64_t top = o.logical.y - bounds.y;
        const std::int32_t x0 = toPhoto(left, pw, bounds.w);
        const std::int32_t y0 = toPhoto(top, ph, bounds.h);
        const std::int32_t x1 = toPhoto(left + o.logical.w, pw, bounds.w);
        const std::int32_t y1 = toPhoto(top + o.logical.h, ph, bounds.h);
        // At least one source pixel, so an output whose edges round together still gets a region
        // to stretch.
        const Rect from{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        Surface part(o.pixelWidth, o.pixelHeight);
        part.stretchFrom(photograph, from, part.bounds());
        result.parts.push_back(std::move(part));
    }
    return result;
}

}  // namespace nib
