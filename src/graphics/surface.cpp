#include "graphics/surface.hpp"

#include <algorithm>

namespace nib {

Rect intersect(const Rect& a, const Rect& b) {
    const std::int32_t x0 = std::max(a.x, b.x);
    const std::int32_t y0 = std::max(a.y, b.y);
    const std::int32_t x1 = std::min(a.right(), b.right());
    const std::int32_t y1 = std::min(a.bottom(), b.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const std::int32_t x0 = std::min(a.x, b.x);
    const std::int32_t y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0};
}

Surface::Surface(std::int32_t width, std::int32_t height, Pixel fillPixel) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fillPixel);
}

Pixel Surface::get(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return row(y)[x];
}

void Surface::set(std::int32_t x, std::int32_t y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = p;
}

void Surface::fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

void Surface::fill(const Rect& area, Pixel p) {
    const Rect r = intersect(area, bounds());
    for (std::int32_t y = r.y; y < r.bottom(); ++y) std::fill_n(row(y) + r.x, r.w, p);
}

namespace {

// Clips a transfer of `from` (in src) to (dx, dy) (in dst) against both surfaces and calls
// op(dstRow, srcRow, count) once per visible row.
template <typename RowOp>
void transfer(Surface& dst, const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy, RowOp op) {
    // Source rectangle clipped to the source surface, destination shifted to match.
    Rect s = intersect(from, src.bounds());
    if (s.empty()) return;
    std::int32_t tx = dx + (s.x - from.x);
    std::int32_t ty = dy + (s.y - from.y);
    // Then clipped to the destination.
    const Rect d = intersect({tx, ty, s.w, s.h}, dst.bounds());
    if (d.empty()) return;
    s.x += d.x - tx;
    s.y += d.y - ty;
    for (std::int32_t row = 0; row < d.h; ++row) {
        op(dst.row(d.y + row) + d.x, src.row(s.y + row) + s.x, d.w);
    }
}

}  // namespace

void Surface::copyFrom(const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy) {
    transfer(*this, src, from, dx, dy, [](Pixel* d, const Pixel* s, std::int32_t n) {
        std::copy_n(s, n, d);
    });
}

void Surface::andFrom(const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy) {
    transfer(*this, src, from, dx, dy, [](Pixel* d, const Pixel* s, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) d[i] &= s[i];
    });
}

void Surface::orFrom(const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy) {
    transfer(*this, src, from, dx, dy, [](Pixel* d, const Pixel* s, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) d[i] |= s[i];
    });
}

void Surface::stretchFrom(const Surface& src, const Rect& from, const Rect& to) {
    if (from.empty() || to.empty() || src.empty()) return;
    const Rect visible = intersect(to, bounds());
    for (std::int32_t y = visible.y; y < visible.bottom(); ++y) {
        // Pixel centres map to pixel centres; integer arithmetic keeps it exact on every platform.
        const std::int64_t sy = from.y + (static_cast<std::int64_t>(2 * (y - to.y) + 1) * from.h) / (2 * static_cast<std::int64_t>(to.h));
        Pixel* out = row(y);
        for (std::int32_t x = visible.x; x < visible.right(); ++x) {
            const std::int64_t sx = from.x + (static_cast<std::int64_t>(2 * (x - to.x) + 1) * from.w) / (2 * static_cast<std::int64_t>(to.w));
            out[x] = src.get(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
        }
    }
}

}  // namespace nib
