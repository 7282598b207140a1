#include "graphics/surface.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace nib {

Surface::Surface(std::int32_t width, std::int32_t height, Pixel fillPixel) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fillPixel);
}

Surface::Surface(ConstSurfaceView pixels) {
    if (pixels.empty()) return;
    width_ = pixels.width();
    height_ = pixels.height();
    // Filled row by row from the source, never zeroed first: a screen-sized copy writes its
    // memory once.
    const auto count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (pixels.stride() == pixels.width()) {
        pixels_.assign(pixels.data(), pixels.data() + count);
    } else {
        pixels_.reserve(count);
        for (std::int32_t y = 0; y < height_; ++y) pixels_.insert(pixels_.end(), pixels.row(y), pixels.row(y) + width_);
    }
}

Surface::Surface(Surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::exchange(other.pixels_, {})) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::exchange(other.pixels_, {});
    return *this;
}

bool operator==(ConstSurfaceView a, ConstSurfaceView b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (std::int32_t y = 0; y < a.height(); ++y) {
        if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
    }
    return true;
}

void fillView(SurfaceView view, const Rect& area, Pixel p) {
    const Rect r = intersect(area, view.bounds());
    for (std::int32_t y = r.y; y < r.bottom(); ++y) std::fill_n(view.row(y) + r.x, r.w, p);
}

namespace {

// Whether the memory spans of two views meet: then a transfer reads a copy of its source first.
bool overlaps(ConstSurfaceView a, ConstSurfaceView b) {
    if (a.empty() || b.empty()) return false;
    const auto span = [](ConstSurfaceView v) {
        const auto first = reinterpret_cast<std::uintptr_t>(v.data());
        const std::size_t pixels = static_cast<std::size_t>(v.height() - 1) * static_cast<std::size_t>(v.stride()) +
                                   static_cast<std::size_t>(v.width());
        return std::pair{first, first + pixels * sizeof(Pixel)};
    };
    const auto [a0, a1] = span(a);
    const auto [b0, b1] = span(b);
    return a0 < b1 && b0 < a1;
}

// Clips a transfer of `from` (in src) to (dx, dy) (in dst) against both views and calls
// op(dstRow, srcRow, count) once per visible row. A transfer between views of shared memory
// reads a copy of the source first, so overlapping rectangles give what separate memory would.
template <typename RowOp>
void transfer(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy, RowOp op) {
    // Source rectangle clipped to the source, destination shifted to match.
    Rect s = intersect(from, src.bounds());
    if (s.empty()) return;
    std::int32_t tx = dx + (s.x - from.x);
    std::int32_t ty = dy + (s.y - from.y);
    // Then clipped to the destination.
    const Rect d = intersect({tx, ty, s.w, s.h}, dst.bounds());
    if (d.empty()) return;
    s.x += d.x - tx;
    s.y += d.y - ty;
    if (overlaps(dst, src)) {
        Surface copy(d.w, d.h);
        for (std::int32_t row = 0; row < d.h; ++row) std::copy_n(src.row(s.y + row) + s.x, d.w, copy.row(row));
        for (std::int32_t row = 0; row < d.h; ++row) op(dst.row(d.y + row) + d.x, copy.row(row), d.w);
        return;
    }
    for (std::int32_t row = 0; row < d.h; ++row) {
        op(dst.row(d.y + row) + d.x, src.row(s.y + row) + s.x, d.w);
    }
}

// Four pixels per step: whole 128-bit words where the compiler can make them.
template <typename PixelOp>
void combineRow(Pixel* d, const Pixel* s, std::int32_t n, PixelOp op) {
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Pixel s0 = s[i], s1 = s[i + 1], s2 = s[i + 2], s3 = s[i + 3];
        const Pixel d0 = d[i], d1 = d[i + 1], d2 = d[i + 2], d3 = d[i + 3];
        d[i] = op(d0, s0);
        d[i + 1] = op(d1, s1);
        d[i + 2] = op(d2, s2);
        d[i + 3] = op(d3, s3);
    }
    for (; i < n; ++i) d[i] = op(d[i], s[i]);
}

}  // namespace

void copyView(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy) {
    transfer(dst, src, from, dx, dy, [](Pixel* d, const Pixel* s, std::int32_t n) { std::copy_n(s, n, d); });
}

void andView(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy) {
    transfer(dst, src, from, dx, dy, [](Pixel* d, const Pixel* s, std::int32_t n) {
        combineRow(d, s, n, [](Pixel a, Pixel b) { return a & b; });
    });
}

void orView(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy) {
    transfer(dst, src, from, dx, dy, [](Pixel* d, const Pixel* s, std::int32_t n) {
        combineRow(d, s, n, [](Pixel a, Pixel b) { return a | b; });
    });
}

void stretchView(SurfaceView dst, ConstSurfaceView src, const Rect& from, const Rect& to) {
    if (from.empty() || to.empty() || src.empty()) return;
    if (overlaps(dst, src)) {
        const Surface copy(src);
        stretchView(dst, copy, from, to);
        return;
    }
    const Rect visible = intersect(to, dst.bounds());
    if (visible.empty()) return;
    // Pixel centres map to pixel centres; integer arithmetic keeps it exact on every platform.
    auto sourceOf = [](std::int32_t t, std::int32_t toStart, std::int32_t toSize, std::int32_t fromStart,
                       std::int32_t fromSize) {
        return static_cast<std::int64_t>(fromStart) +
               (2 * (static_cast<std::int64_t>(t) - toStart) + 1) * fromSize / (2 * static_cast<std::int64_t>(toSize));
    };
    // Source column of every visible column, or -1 where it lies outside the source (reads as 0).
    std::vector<std::int32_t> columns(static_cast<std::size_t>(visible.w));
    for (std::int32_t x = 0; x < visible.w; ++x) {
        const std::int64_t sx = sourceOf(visible.x + x, to.x, to.w, from.x, from.w);
        columns[static_cast<std::size_t>(x)] = sx >= 0 && sx < src.width() ? static_cast<std::int32_t>(sx) : -1;
    }
    for (std::int32_t y = visible.y; y < visible.bottom(); ++y) {
        const std::int64_t sy = sourceOf(y, to.y, to.h, from.y, from.h);
        Pixel* out = dst.row(y) + visible.x;
        if (sy < 0 || sy >= src.height()) {
            std::fill_n(out, visible.w, Pixel{0});
            continue;
        }
        const Pixel* in = src.row(static_cast<std::int32_t>(sy));
        for (std::int32_t x = 0; x < visible.w; ++x) {
            const std::int32_t sx = columns[static_cast<std::size_t>(x)];
            out[x] = sx < 0 ? 0 : in[sx];
        }
    }
}

}  // namespace nib
