/*
 * Builds, moves and frees DibSection, a 32-bit top-down DIB section held in its own memory DC, and
 * copies pixels between it and Surfaces. On any failure the constructor leaves every member zero,
 * so a null bits_ marks an empty section. release undoes the selection, the bitmap and the DC in
 * that order, then resets the fields. Both move operations hand the handles over and leave the
 * source empty.
 */
#include "win32/gdi.hpp"

#include <algorithm>
#include <cstring>

namespace nib::win32 {

DibSection::DibSection(std::int32_t width, std::int32_t height, HDC compatibleWith) {
    // A zero or negative size leaves the section empty without creating a DC.
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows top-down, like a Surface
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    dc_ = CreateCompatibleDC(compatibleWith);
    if (!dc_) return;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // previous_ is still null here, so release only deletes whatever bitmap and the DC that were
    // made.
    if (!bitmap_ || !bits) {
        release();
        return;
    }
    previous_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    bits_ = static_cast<Pixel*>(bits);
}

DibSection::~DibSection() { release(); }

DibSection::DibSection(DibSection&& o) noexcept
    : width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)),
      dc_(std::exchange(o.dc_, nullptr)),
      bitmap_(std::exchange(o.bitmap_, nullptr)),
      previous_(std::exchange(o.previous_, nullptr)),
      bits_(std::exchange(o.bits_, nullptr)) {}

DibSection& DibSection::operator=(DibSection&& o) noexcept {
    if (this != &o) {
        // This section's own handles are freed before it takes o's, so they are not leaked.
        release();
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
        dc_ = std::exchange(o.dc_, nullptr);
        bitmap_ = std::exchange(o.bitmap_, nullptr);
        previous_ = std::exchange(o.previous_, nullptr);
        bits_ = std::exchange(o.bits_, nullptr);
    }
    return *this;
}

void DibSection::release() {
    // The bitmap leaves the DC before either is deleted.
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

void DibSection::copyFrom(ConstSurfaceView source, const Rect& area) {
    // Area {-5, 0, 20, 10} on a 16x8 source and a 10x10 section clips to {0, 0, 10, 8}.
    const Rect r = intersect(intersect(area, source.bounds()), Rect{0, 0, width_, height_});
    if (r.empty() || !bits_) return;
    GdiFlush();  // GDI may still be writing to the section
    const auto rowBytes = static_cast<std::size_t>(r.w) * sizeof(Pixel);
    for (std::int32_t y = r.y; y < r.bottom(); ++y) {
        // Section rows are exactly width_ pixels apart; the source's rows come from row(y),
        // whatever its stride.
        std::memcpy(bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + r.x, source.row(y) + r.x,
                    rowBytes);
    }
}

Surface DibSection::toSurface() const {
    Surface out(width_, height_);
    if (out.empty() || !bits_) return out;
    GdiFlush();
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Masking with kColorBits keeps whatever GDI left in the top byte out of the Surface.
    std::transform(bits_, bits_ + count, out.data(), [](Pixel p) { return p & kColorBits; });
    return out;
}

}  // namespace nib::win32
