#pragma once
// What every layer speaks of: a pixel, a rectangle of them, and the colour values of the
// settings. Pixels are 32-bit 0x00RRGGBB; rectangles are in pixels, x to the right, y downward.
#include <cstdint>

namespace nib {

using Pixel = std::uint32_t;
// The bits of a pixel that hold its colour; the top byte is unused and kept 0 in the saver's
// surfaces.
inline constexpr Pixel kColorBits = 0x00FFFFFFu;

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    std::int32_t right() const { return x + w; }
    std::int32_t bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

Rect intersect(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty operand is ignored.
Rect unite(const Rect& a, const Rect& b);

// Settings colours hold red in the low byte; surfaces hold red in bits 16-23.
inline constexpr Pixel pixelFromColorRef(std::int32_t colorRef) {
    const auto c = static_cast<std::uint32_t>(colorRef);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline constexpr std::int32_t colorRefFromPixel(Pixel p) {
    return static_cast<std::int32_t>(((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16));
}

}  // namespace nib
