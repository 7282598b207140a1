#pragma once
// An off-screen picture: width x height pixels, 32-bit 0x00RRGGBB, rows top-down. This is the
// memory layout of a top-down 32-bit DIB and of an X11 TrueColor image on little-endian
// machines, so the shells put a Surface on screen without converting it.
//
// A surface owns its pixels, or is a view over memory a shell lends (a DIB section, a shared
// memory image) so that frames are composed where the screen reads them. Owned surfaces are
// dense; a view's rows may lie further apart (stride). Copying a view gives an owned copy.
#include <cstdint>
#include <vector>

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

class Surface {
public:
    Surface() = default;
    // A surface of the given size, every pixel `fill`. A non-positive size gives an empty surface.
    Surface(std::int32_t width, std::int32_t height, Pixel fill = 0);
    // A view over width x height pixels at `memory`, rows `stride` pixels apart (at least
    // width). The lender keeps the memory alive and unmoved for as long as the view is used.
    static Surface view(Pixel* memory, std::int32_t width, std::int32_t height, std::int32_t stride);

    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t stride() const { return stride_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    bool isView() const { return pixels_.empty() && data_ != nullptr; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // The first row; width x height contiguous pixels when stride() == width().
    Pixel* data() { return data_; }
    const Pixel* data() const { return data_; }
    Pixel* row(std::int32_t y) { return data_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_); }
    const Pixel* row(std::int32_t y) const { return data_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_); }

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

    // Same size and same pixels, owned or lent.
    bool operator==(const Surface& other) const;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t stride_ = 0;
    Pixel* data_ = nullptr;      // pixels_.data(), or the lent memory of a view
    std::vector<Pixel> pixels_;  // empty for a view
};

}  // namespace nib
