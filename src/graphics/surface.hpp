#pragma once
// An owned off-screen picture: width x height pixels, 32-bit 0x00RRGGBB, rows top-down. This is
// the memory layout of a top-down 32-bit DIB and of an X11 TrueColor image on little-endian
// machines, so the shells put a Surface on screen without converting it.
#include <cstdint>
#include <vector>

namespace nib {

using Pixel = std::uint32_t;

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

class Surface {
public:
    Surface() = default;
    // A surface of the given size, every pixel `fill`. A non-positive size gives an empty surface.
    Surface(std::int32_t width, std::int32_t height, Pixel fill = 0);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    Pixel* data() { return pixels_.data(); }
    const Pixel* data() const { return pixels_.data(); }
    Pixel* row(std::int32_t y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const Pixel* row(std::int32_t y) const { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }

    // Outside the surface, get reads 0 and set does nothing.
    Pixel get(std::int32_t x, std::int32_t y) const;
    void set(std::int32_t x, std::int32_t y, Pixel p);

    void fill(Pixel p);
    void fill(const Rect& area, Pixel p);  // clipped

    // Block transfers of the rectangle `from` of src to (dx, dy) of this surface. Both ends are
    // clipped: pixels outside either surface are neither read nor written, and nothing wraps.
    // Source and destination may be the same surface, even overlapping.
    void copyFrom(const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy);  // plain copy
    void andFrom(const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy);   // dst &= src
    void orFrom(const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy);    // dst |= src
    // The rectangle `from` of src scaled to `to` of this surface, nearest neighbour (pixel centres
    // to pixel centres), clipped to this surface; samples outside src read as black.
    void stretchFrom(const Surface& src, const Rect& from, const Rect& to);

    bool operator==(const Surface&) const = default;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace nib
