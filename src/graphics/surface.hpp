#pragma once
// Pictures in memory: width x height pixels, 32-bit 0x00RRGGBB, rows top-down. This is the
// memory layout of a top-down 32-bit DIB and of an X11 TrueColor image on little-endian
// machines, so the shells put frames on screen without converting them.
//
// Two types, two meanings. A Surface owns its pixels, densely packed; copying one copies them.
// A SurfaceView (ConstSurfaceView to read only) is a pointer, a size and a stride over memory
// someone else owns: a Surface, a DIB section, a shared-memory image. Copying a view gives
// another view of the same memory; only the explicit Surface(view) makes an owner of it. Every
// blit works on views, so the same code draws into a Surface and into a shell's memory.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/geometry.hpp"

namespace nib {

// A view over pixels of type P: Pixel (SurfaceView) or const Pixel (ConstSurfaceView). Like
// std::span, a const view may still write: constness of the pixels is in P.
template <typename P>
class BasicSurfaceView {
    static_assert(std::is_same_v<std::remove_const_t<P>, Pixel>);

public:
    static constexpr bool kWritable = !std::is_const_v<P>;

    BasicSurfaceView() = default;
    // width x height pixels at `memory`, rows `stride` pixels apart. Memory that cannot hold that
    // (null, a size of 0 or below, rows that overlap) gives an empty view.
    BasicSurfaceView(P* memory, std::int32_t width, std::int32_t height, std::int32_t stride) {
        if (memory == nullptr || width <= 0 || height <= 0 || stride < width) return;
        data_ = memory;
        width_ = width;
        height_ = height;
        stride_ = stride;
    }
    // A read-only view of a writable one.
    template <typename Q>
    requires(!kWritable && std::is_same_v<const Q, P>)
        BasicSurfaceView(const BasicSurfaceView<Q>& other)  // NOLINT: implicit on purpose
        : BasicSurfaceView(other.data(), other.width(), other.height(), other.stride()) {}

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t stride() const { return stride_; }
    bool empty() const { return data_ == nullptr; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    P* data() const { return data_; }
    P* row(std::int32_t y) const { return data_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_); }

    // Outside the view, get reads 0 and set does nothing.
    Pixel get(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return row(y)[x];
    }
    void set(std::int32_t x, std::int32_t y, Pixel p) const requires kWritable {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        row(y)[x] = p;
    }

    // The writing operations are free functions on SurfaceView (below) that these forward to,
    // defined in the class: some compilers (clang 14) match neither out-of-line definitions of
    // constrained members nor the constraints in an explicit instantiation.
    void fill(Pixel p) const requires kWritable { fillView(*this, bounds(), p); }
    void fill(const Rect& area, Pixel p) const requires kWritable { fillView(*this, area, p); }  // clipped

    // Block transfers of the rectangle `from` of src to (dx, dy) here. Both ends are clipped:
    // pixels outside either view are neither read nor written, and nothing wraps. Source and
    // destination may share memory, even overlapping.
    void copyFrom(BasicSurfaceView<const Pixel> src, const Rect& from, std::int32_t dx,
                  std::int32_t dy) const requires kWritable {
        copyView(*this, src, from, dx, dy);
    }  // plain copy
    void andFrom(BasicSurfaceView<const Pixel> src, const Rect& from, std::int32_t dx,
                 std::int32_t dy) const requires kWritable {
        andView(*this, src, from, dx, dy);
    }  // dst &= src
    void orFrom(BasicSurfaceView<const Pixel> src, const Rect& from, std::int32_t dx,
                std::int32_t dy) const requires kWritable {
        orView(*this, src, from, dx, dy);
    }  // dst |= src
    // The rectangle `from` of src scaled to `to` here, nearest neighbour (pixel centres to pixel
    // centres), clipped to this view; samples outside src read as black.
    void stretchFrom(BasicSurfaceView<const Pixel> src, const Rect& from, const Rect& to) const requires kWritable {
        stretchView(*this, src, from, to);
    }

private:
    P* data_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t stride_ = 0;
};

using SurfaceView = BasicSurfaceView<Pixel>;
using ConstSurfaceView = BasicSurfaceView<const Pixel>;

void fillView(SurfaceView view, const Rect& area, Pixel p);
void copyView(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy);
void andView(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy);
void orView(SurfaceView dst, ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy);
void stretchView(SurfaceView dst, ConstSurfaceView src, const Rect& from, const Rect& to);

// Same size and same pixels (the rows' padding aside).
bool operator==(ConstSurfaceView a, ConstSurfaceView b);

class Surface {
public:
    Surface() = default;
    // A surface of the given size, every pixel `fill`. A non-positive size gives an empty surface.
    Surface(std::int32_t width, std::int32_t height, Pixel fill = 0);
    // A copy of the pixels a view shows, in memory of its own.
    explicit Surface(ConstSurfaceView pixels);
    Surface(const Surface&) = default;
    Surface& operator=(const Surface&) = default;
    // A moved-from surface is empty.
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t stride() const { return width_; }
    bool empty() const { return pixels_.empty(); }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // width x height contiguous pixels, the first row first.
    Pixel* data() { return pixels_.data(); }
    const Pixel* data() const { return pixels_.data(); }
    Pixel* row(std::int32_t y) { return data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const Pixel* row(std::int32_t y) const {
        return data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    SurfaceView view() & { return {data(), width_, height_, width_}; }
    ConstSurfaceView view() const& { return {data(), width_, height_, width_}; }
    // A view of a surface about to go away would point at freed memory.
    ConstSurfaceView view() const&& = delete;
    operator SurfaceView() & { return view(); }            // NOLINT: implicit on purpose
    operator ConstSurfaceView() const& { return view(); }  // NOLINT: implicit on purpose
    operator ConstSurfaceView() const&& = delete;

    // Outside the surface, get reads 0 and set does nothing. Direct, not through a view: the
    // rotation and eating call them once a pixel.
    Pixel get(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return row(y)[x];
    }
    void set(std::int32_t x, std::int32_t y, Pixel p) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        row(y)[x] = p;
    }

    void fill(Pixel p) { view().fill(p); }
    void fill(const Rect& area, Pixel p) { view().fill(area, p); }
    void copyFrom(ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy) {
        view().copyFrom(src, from, dx, dy);
    }
    void andFrom(ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy) {
        view().andFrom(src, from, dx, dy);
    }
    void orFrom(ConstSurfaceView src, const Rect& from, std::int32_t dx, std::int32_t dy) {
        view().orFrom(src, from, dx, dy);
    }
    void stretchFrom(ConstSurfaceView src, const Rect& from, const Rect& to) { view().stretchFrom(src, from, to); }

    bool operator==(const Surface& other) const { return view() == other.view(); }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace nib
