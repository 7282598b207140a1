/*
 * Paints a filled disc into the desktop one row at a time. For each row inside the clipped
 * vertical range, discHalfWidth gives the row's half width, from a compile-time table for radii up
 * to 8 or else from an integer square root. The clipped row is then filled with the colour or
 * copied from the layer. The bounding box of every row written is returned so the caller knows
 * what to redraw.
 */
#include "screen/eating.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace nib {
namespace {

// The nibblers' radii (1 to 8) are the common case: their rows come from a table.
constexpr std::int32_t kTabled = 8;

// The double square root can land one off for large values, so the two loops correct s to the
// exact floor square root. For example, room 24 gives 4, since 16 <= 24 < 25.
std::int32_t computeHalfWidth(std::int64_t r, std::int64_t dy) {
    const std::int64_t room = r * r - dy * dy;
    if (r < 0 || room < 0) return -1;
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(room)));
    while (s * s > room) --s;
    while ((s + 1) * (s + 1) <= room) ++s;
    return static_cast<std::int32_t>(s);
}

// Brute-force counting, run only at compile time to fill the table. For r 2 and dy 1: s becomes 1,
// because 1 + 1 <= 4, and stops there, because 4 + 1 > 4.
constexpr std::int32_t exactHalfWidth(std::int32_t r, std::int32_t dy) {
    std::int32_t s = 0;
    while ((s + 1) * (s + 1) + dy * dy <= r * r) ++s;
    return s;
}

// The table is indexed [r][dy]. Entries with dy > r stay 0 and are never read, since discHalfWidth
// returns -1 before the lookup. Every entry is at most 8, so it fits int8.
constexpr auto kHalfWidths = [] {
    std::array<std::array<std::int8_t, kTabled + 1>, kTabled + 1> w{};
    for (std::int32_t r = 0; r <= kTabled; ++r) {
        for (std::int32_t dy = 0; dy <= r; ++dy)
            w[static_cast<std::size_t>(r)][static_cast<std::size_t>(dy)] =
                static_cast<std::int8_t>(exactHalfWidth(r, dy));
    }
    return w;
}();

}  // namespace

std::int32_t discHalfWidth(std::int32_t r, std::int32_t dy) {
    // The disc is symmetric about its centre row, so a row above the centre has the width of the
    // row mirrored below it.
    if (dy < 0) dy = -dy;
    if (r < 0 || dy > r) return -1;
    if (r <= kTabled) return kHalfWidths[static_cast<std::size_t>(r)][static_cast<std::size_t>(dy)];
    return computeHalfWidth(r, dy);
}

Rect eatDisc(Surface& desktop, const EatTarget& target, std::int32_t cx, std::int32_t cy, std::int32_t r) {
    if (r < 0 || desktop.empty()) return {};
    const bool toColor = target.eatMode == 0;
    const bool toImage = target.eatMode == 1 && target.layer != nullptr;
    if (!toColor && !toImage) return {};

    const std::int64_t w = desktop.width();
    const std::int64_t h = desktop.height();
    // 64-bit bounds: a centre near the 16-bit limits plus a radius must not wrap.
    const std::int64_t y0 = std::max<std::int64_t>(std::int64_t{cy} - r, 0);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{cy} + r, h - 1);
    // The bounds start inverted, so if no row is written, right < left and the result is an empty
    // rectangle.
    std::int64_t left = w;
    std::int64_t right = -1;
    std::int64_t top = h;
    std::int64_t bottom = -1;
    for (std::int64_t y = y0; y <= y1; ++y) {
        // y lies within cy ± r because y0 and y1 are clipped inside that range, so half is never
        // -1 here.
        const std::int32_t half = discHalfWidth(r, static_cast<std::int32_t>(y - cy));
        const std::int64_t x0 = std::max<std::int64_t>(std::int64_t{cx} - half, 0);
        const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{cx} + half, w - 1);
        // This happens when the row's whole span lies left or right of the desktop.
        if (x1 < x0) continue;
        const auto row = static_cast<std::int32_t>(y);
        Pixel* out = desktop.row(row) + x0;
        const auto count = static_cast<std::ptrdiff_t>(x1 - x0 + 1);
        if (toColor) {
            std::fill_n(out, count, target.color);
        } else {
            const Surface& layer = *target.layer;
            // A layer of another size (never made by the start-up) is read pixel by pixel.
            if (layer.width() == desktop.width() && row < layer.height()) {
                std::copy_n(layer.row(row) + x0, count, out);
            } else {
                for (std::ptrdiff_t i = 0; i < count; ++i) out[i] = layer.get(static_cast<std::int32_t>(x0 + i), row);
            }
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        // Rows are visited top to bottom, so the last written row is the bottom one.
        bottom = y;
    }
    if (right < left) return {};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(right - left + 1), static_cast<std::int32_t>(bottom - top + 1)};
}

}  // namespace nib
