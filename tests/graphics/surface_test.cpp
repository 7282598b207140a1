/*
 * Tests of Surface, its lent-memory views, the Rect helpers and colour conversion. Each drawing
 * operation is checked against a pixel-by-pixel reading of what it should produce. numbered()
 * gives surfaces whose pixels all differ, so any misplaced pixel shows. literalTransfer() is the
 * expected result for copyFrom, andFrom and orFrom: it computes each destination pixel from a copy
 * taken before any write, so it also serves for transfers within one surface. The view tests check
 * that a stride leaves row padding alone, that copies own their pixels, and, at compile time,
 * which conversions between surfaces and views are allowed.
 */
#include "graphics/surface.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace nib {
namespace {

// Every pixel different: 0x00yyxx + 1 with a marker in the high colour bits.
Surface numbered(std::int32_t w, std::int32_t h, Pixel marker) {
    Surface s(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
        // Each pixel is marker | y << 8 | x | 0x10000. For example, (3, 2) with marker 0x0F000000
        // gives 0x0F010203. The 0x10000 bit keeps pixel (0, 0) from being black, so it cannot pass
        // for an outside read.
        for (std::int32_t x = 0; x < w; ++x) s.set(x, y, marker | static_cast<Pixel>(y << 8 | x) | 0x10000);
    }
    return s;
}

TEST(Surface, ANonPositiveSizeGivesAnEmptySurface) {
    // Zero width, zero height and a negative width each give an empty surface, whatever the fill
    // colour.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
        const Surface s(w, h, 0x123456);
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(s.width(), 0);
        // An empty surface has no pixels, so even (0, 0) is outside and reads black.
        EXPECT_EQ(s.get(0, 0), 0u);
    }
    // A positive size takes the fill colour in every pixel, down to the last one.
    const Surface filled(3, 2, 0xABCDEF);
    EXPECT_EQ(filled.get(2, 1), 0xABCDEFu);
}

TEST(Surface, OutsideTheSurfaceGetReadsBlackAndSetDoesNothing) {
    Surface s(8, 8, 0x111111);
    const Surface before = s;
    // One point just past each of the four edges, and one far away.
    for (const auto& [x, y] :
         {std::pair{-1, 0}, std::pair{0, -1}, std::pair{8, 0}, std::pair{0, 8}, std::pair{100, 100}}) {
        EXPECT_EQ(s.get(x, y), 0u);
        s.set(x, y, 0xFFFFFF);
    }
    // Comparing with the copy taken beforehand shows that none of the outside sets wrote anywhere.
    EXPECT_EQ(s, before);
    s.set(7, 7, 0x222222);
    EXPECT_EQ(s.get(7, 7), 0x222222u);
}

TEST(Surface, FillIsClippedToTheSurface) {
    Surface s(8, 8, 0);
    // The rectangle covers x -2..1 and y 6..10. Clipped to the 8 x 8 surface, that leaves x 0..1
    // and y 6..7: the 2 x 2 bottom-left corner.
    s.fill({-2, 6, 4, 5}, 0xFF0000);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(s.get(x, y), (x < 2 && y >= 6) ? 0xFF0000u : 0u) << x << "," << y;
        }
    }
}

TEST(Rect, IntersectAndUnite) {
    // {4, -2, 8, 4} spans x 4..11 and y -2..1. Against 0..7 on both axes, that leaves x 4..7 and y
    // 0..1, which is {4, 0, 4, 2}.
    EXPECT_EQ(intersect({0, 0, 8, 8}, {4, -2, 8, 4}), (Rect{4, 0, 4, 2}));
    EXPECT_TRUE(intersect({0, 0, 4, 4}, {4, 0, 4, 4}).empty());  // touching edges share nothing
    // unite gives the bounding box. The right edge is 5 + 1 = 6 and the bottom edge is 6 + 1 = 7.
    EXPECT_EQ(unite({0, 0, 2, 2}, {5, 6, 1, 1}), (Rect{0, 0, 6, 7}));
    // An empty rectangle, whether default or of zero width, adds nothing to the union.
    EXPECT_EQ(unite({}, {5, 6, 1, 1}), (Rect{5, 6, 1, 1}));
    EXPECT_EQ(unite({5, 6, 1, 1}, {3, 3, 0, 9}), (Rect{5, 6, 1, 1}));
}

TEST(Color, SettingsColorsAndPixelsConvertBothWays) {
    // The conversion swaps the low and high colour bytes. The settings value 0x123456 has red
    // 0x56, green 0x34 and blue 0x12, so it becomes the pixel 0x563412.
    EXPECT_EQ(pixelFromColorRef(0x0000FF), 0xFF0000u);    // red
    EXPECT_EQ(pixelFromColorRef(0x00FF00), 0x00FF00u);    // green
    EXPECT_EQ(pixelFromColorRef(0xFF0000), 0x0000FFu);    // blue
    EXPECT_EQ(pixelFromColorRef(0x7F123456), 0x563412u);  // the high byte is dropped
    EXPECT_EQ(colorRefFromPixel(0x563412), 0x123456);
    EXPECT_EQ(colorRefFromPixel(pixelFromColorRef(0xC08040)), 0xC08040);
}

// What a transfer means, pixel by pixel: destination (X, Y) takes source
// (from.x + X - dx, from.y + Y - dy) when that lies in `from` and in the source.
using PixelOp = std::function<Pixel(Pixel, Pixel)>;
// dst is taken by value and returned, so the caller's surface is untouched. Every op reads from
// `before`, so pixels already written never feed later ones.
Surface literalTransfer(Surface dst, const Surface& src, const Rect& from, std::int32_t dx, std::int32_t dy,
                        const PixelOp& op) {
    const Surface before = dst;
    for (std::int32_t y = 0; y < dst.height(); ++y) {
        for (std::int32_t x = 0; x < dst.width(); ++x) {
            // Take the "inside" case: from = {1, 2, 3, 4}, dx = 2, dy = 1. Destination (2, 1)
            // reads source (1, 2). Destination (5, 1) would read x = 4, which is the right edge of
            // `from`, so it stays as it was.
            const std::int32_t sx = from.x + x - dx;
            const std::int32_t sy = from.y + y - dy;
            const bool inFrom = sx >= from.x && sx < from.right() && sy >= from.y && sy < from.bottom();
            const bool inSrc = sx >= 0 && sx < src.width() && sy >= 0 && sy < src.height();
            if (inFrom && inSrc) dst.set(x, y, op(before.get(x, y), src.get(sx, sy)));
        }
    }
    return dst;
}

struct TransferCase {
    const char* name;
    Rect from;
    std::int32_t dx, dy;
};

// Between them, the cases clip against every edge of the source rectangle, the source surface and
// the destination.
const TransferCase kTransfers[] = {
    {"inside", {1, 2, 3, 4}, 2, 1},
    {"whole surface", {0, 0, 8, 8}, 0, 0},
    {"past the left and top of the destination", {0, 0, 5, 5}, -2, -3},
    {"past the right and bottom of the destination", {0, 0, 5, 5}, 6, 5},
    {"source rectangle past the source's top left", {-3, -2, 6, 6}, 1, 1},
    {"source rectangle past the source's bottom right", {5, 6, 7, 7}, 0, 0},
    {"larger than both", {-4, -4, 20, 20}, -1, 2},
    {"wholly outside the destination", {0, 0, 4, 4}, 8, 0},
    {"wholly outside the source", {9, 0, 4, 4}, 0, 0},
    {"empty rectangle", {2, 2, 0, 3}, 0, 0},
};

TEST(Surface, TransfersAreClippedAtBothEnds) {
    const Surface src = numbered(8, 8, 0x0F000000);
    const Surface base = numbered(8, 8, 0xF0000000);
    // Entry k here must match entry k of `literal` below, because the loop pairs them by index.
    const std::pair<const char*, std::function<void(Surface&, const Rect&, std::int32_t, std::int32_t)>> ops[] = {
        {"copy", [&](Surface& d, const Rect& r, std::int32_t x, std::int32_t y) { d.copyFrom(src, r, x, y); }},
        {"and", [&](Surface& d, const Rect& r, std::int32_t x, std::int32_t y) { d.andFrom(src, r, x, y); }},
        {"or", [&](Surface& d, const Rect& r, std::int32_t x, std::int32_t y) { d.orFrom(src, r, x, y); }},
    };
    const PixelOp literal[] = {
        [](Pixel, Pixel s) { return s; },
        [](Pixel d, Pixel s) { return d & s; },
        [](Pixel d, Pixel s) { return d | s; },
    };
    for (std::size_t k = 0; k < 3; ++k) {
        for (const auto& c : kTransfers) {
            SCOPED_TRACE(::testing::Message() << ops[k].first << ": " << c.name);
            Surface dst = base;
            ops[k].second(dst, c.from, c.dx, c.dy);
            EXPECT_EQ(dst, literalTransfer(base, src, c.from, c.dx, c.dy, literal[k]));
        }
    }
}

TEST(Surface, WideRowsCombineEveryPixel) {
    // Rows of odd lengths exercise both the four-pixel steps and the rest.
    for (const std::int32_t w : {1, 3, 4, 5, 7, 8, 13, 64, 67}) {
        SCOPED_TRACE(w);
        const Surface src = numbered(w, 3, 0x0F000000);
        const Surface base = numbered(w, 3, 0xF0000000);
        Surface anded = base;
        anded.andFrom(src, src.bounds(), 0, 0);
        EXPECT_EQ(anded, literalTransfer(base, src, src.bounds(), 0, 0, [](Pixel d, Pixel s) { return d & s; }));
        Surface ored = base;
        // The source rectangle starts at column 1 and is w wide, so destination column w - 1 would
        // read source column w. That column lies past the source, so it stays unchanged.
        ored.orFrom(src, {1, 0, w, 3}, 0, 0);
        EXPECT_EQ(ored, literalTransfer(base, src, {1, 0, w, 3}, 0, 0, [](Pixel d, Pixel s) { return d | s; }));
    }
}

// A shift in each direction catches a copy that walks rows or columns the wrong way and reads
// pixels it has already overwritten. The expectation reads from the untouched original.
TEST(Surface, ATransferWithinOneSurfaceReadsTheSourceBeforeWriting) {
    const Surface original = numbered(8, 8, 0);
    const std::pair<std::int32_t, std::int32_t> shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {-3, -2}};
    for (const auto& [sx, sy] : shifts) {
        SCOPED_TRACE(::testing::Message() << sx << "," << sy);
        Surface s = original;
        s.copyFrom(s, s.bounds(), sx, sy);
        EXPECT_EQ(s, literalTransfer(original, original, original.bounds(), sx, sy, [](Pixel, Pixel p) { return p; }));
        Surface o = original;
        o.orFrom(o, {0, 0, 6, 6}, sx, sy);
        EXPECT_EQ(o, literalTransfer(original, original, {0, 0, 6, 6}, sx, sy, [](Pixel d, Pixel p) { return d | p; }));
    }
}

TEST(Surface, StretchMapsPixelCentresToPixelCentres) {
    const Surface src = numbered(4, 4, 0);
    // The same size: a copy.
    Surface same(4, 4, 0xFFFFFF);
    same.stretchFrom(src, src.bounds(), same.bounds());
    EXPECT_EQ(same, src);
    // Twice as large: every source pixel becomes a 2 x 2 block.
    Surface twice(8, 8);
    twice.stretchFrom(src, src.bounds(), twice.bounds());
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(twice.get(x, y), src.get(x / 2, y / 2)) << x << "," << y;
    }
    // Half the size: the pixel whose centre lies nearest each new centre, rounding up (1 and 3).
    Surface half(2, 2);
    half.stretchFrom(src, src.bounds(), half.bounds());
    EXPECT_EQ(half.get(0, 0), src.get(1, 1));
    EXPECT_EQ(half.get(1, 1), src.get(3, 3));
    // 3 source pixels onto 5: columns 0, 0, 1, 2, 2.
    Surface five(5, 1);
    five.stretchFrom(src, {0, 0, 3, 1}, five.bounds());
    const std::int32_t expected[] = {0, 0, 1, 2, 2};
    for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(five.get(x, 0), src.get(expected[x], 0)) << x;
}

TEST(Surface, StretchIsClippedToTheDestinationAndReadsBlackOutsideTheSource) {
    const Surface src = numbered(4, 4, 0);
    Surface whole(8, 8);
    whole.stretchFrom(src, src.bounds(), whole.bounds());
    // The same stretch placed half off the destination shows the matching part.
    Surface shifted(8, 8, 0x777777);
    // The destination rectangle begins at x -3 and y 2. So shifted (x, y) shows whole (x + 3, y -
    // 2) where x < 5 and y >= 2, and keeps its fill elsewhere.
    shifted.stretchFrom(src, src.bounds(), {-3, 2, 8, 8});
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const Pixel expected = (x < 5 && y >= 2) ? whole.get(x + 3, y - 2) : 0x777777u;
            EXPECT_EQ(shifted.get(x, y), expected) << x << "," << y;
        }
    }
    // A source rectangle reaching past the source reads black there.
    Surface past(4, 1, 0x777777);
    // One to one over columns 2..5. Columns 4 and 5 lie past the 4-wide source and read black.
    past.stretchFrom(src, {2, 0, 4, 1}, past.bounds());
    EXPECT_EQ(past.get(0, 0), src.get(2, 0));
    EXPECT_EQ(past.get(1, 0), src.get(3, 0));
    EXPECT_EQ(past.get(2, 0), 0u);
    EXPECT_EQ(past.get(3, 0), 0u);
    // Empty rectangles change nothing.
    Surface untouched(4, 4, 0x777777);
    // Zero width in the source rectangle, then zero height in the destination rectangle.
    untouched.stretchFrom(src, {0, 0, 0, 4}, untouched.bounds());
    untouched.stretchFrom(src, src.bounds(), {0, 0, 4, 0});
    EXPECT_EQ(untouched, Surface(4, 4, 0x777777));
}

TEST(SurfaceView, WorksOnLentRowsAndLeavesThePaddingAlone) {
    // Rows are 11 pixels apart but 8 wide, so columns 8..10 of each row are padding. They keep
    // 0xEEEEEE throughout.
    constexpr std::int32_t kStride = 11;
    std::vector<Pixel> memory(static_cast<std::size_t>(kStride) * 6, 0xEEEEEE);
    SurfaceView view(memory.data(), 8, 6, kStride);
    view.fill(0x000001);
    const Surface src = numbered(8, 6, 0x100000);
    view.copyFrom(src, {2, 1, 5, 4}, 1, 2);
    view.orFrom(src, {0, 0, 3, 3}, 6, 4);    // clipped at the view's right and bottom edges
    view.andFrom(view, {0, 0, 8, 6}, 1, 1);  // overlapping, within the view

    // The same operations on an owned surface give the same pixels.
    Surface owned(8, 6, 0x000001);
    owned.copyFrom(src, {2, 1, 5, 4}, 1, 2);
    owned.orFrom(src, {0, 0, 3, 3}, 6, 4);
    owned.andFrom(owned, {0, 0, 8, 6}, 1, 1);
    EXPECT_EQ(view, owned);
    // Index kStride + 2 is row 1, column 2. This shows the view places row 1 one stride in, not
    // one width in.
    EXPECT_EQ(memory[static_cast<std::size_t>(kStride + 2)], owned.get(2, 1));
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 8; x < kStride; ++x)
            EXPECT_EQ(memory[static_cast<std::size_t>(y * kStride + x)], 0xEEEEEEu);
    }

    // A copy owns its pixels: changing it leaves the lent memory alone.
    Surface copy(view);
    // The copy packs its rows, so its stride equals its width of 8, not 11.
    EXPECT_EQ(copy.stride(), 8);
    copy.set(0, 0, 0x123456);
    EXPECT_NE(view.get(0, 0), 0x123456u);
    // A move keeps lending the same memory.
    const SurfaceView moved = std::move(view);
    EXPECT_EQ(moved.data(), memory.data());
}

// Only an explicit copy turns a view into a surface of its own, and no view outlives the
// surface it was taken from by being taken from a temporary.
static_assert(!std::is_convertible_v<SurfaceView, Surface>);
static_assert(!std::is_convertible_v<ConstSurfaceView, Surface>);
static_assert(std::is_constructible_v<Surface, ConstSurfaceView>);
// A non-const surface lends itself as a writable view. A const one gives only a const view.
static_assert(std::is_convertible_v<Surface&, SurfaceView>);
static_assert(std::is_convertible_v<const Surface&, ConstSurfaceView>);
static_assert(!std::is_convertible_v<const Surface&, SurfaceView>);
static_assert(!std::is_convertible_v<Surface&&, ConstSurfaceView>);
static_assert(!std::is_convertible_v<ConstSurfaceView, SurfaceView>);

TEST(SurfaceView, ViewsOfSharedMemoryTransferAsSeparateMemoryWould) {
    const Surface original = numbered(8, 6, 0x200000);
    Surface shared = original;
    // Two views of one surface, the second starting at (1, 1) of the first.
    const SurfaceView whole = shared;
    // Pixel 8 + 1 with a stride of 8 is row 1, column 1 of `shared`. The two views overlap, yet
    // the result must match copying from a separate original.
    const SurfaceView inner(shared.data() + 8 + 1, 6, 4, 8);
    inner.copyFrom(whole, {0, 0, 6, 4}, 0, 0);
    Surface expected = original;
    expected.copyFrom(original, {0, 0, 6, 4}, 1, 1);
    EXPECT_EQ(shared, expected);

    Surface stretched = original;
    // This view starts at row 1 of `stretched` and reads `stretched` itself, so the expectation
    // puts the destination one row down, at {0, 1, 8, 5}.
    SurfaceView(stretched.data() + 8, 8, 5, 8).stretchFrom(stretched, {0, 0, 4, 3}, {0, 0, 8, 5});
    Surface stretchedExpected = original;
    stretchedExpected.stretchFrom(original, {0, 0, 4, 3}, {0, 1, 8, 5});
    EXPECT_EQ(stretched, stretchedExpected);
}

TEST(SurfaceView, AMovedFromSurfaceIsEmpty) {
    Surface from(3, 2, 0x010203);
    const Surface to = std::move(from);
    EXPECT_EQ(to, Surface(3, 2, 0x010203));
    EXPECT_TRUE(from.empty());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(from.bounds(), Rect{});
}

TEST(SurfaceView, RefusesMemoryThatCannotHoldIt) {
    std::vector<Pixel> memory(64);
    EXPECT_TRUE(SurfaceView(nullptr, 4, 4, 4).empty());
    // With a width of 8, a stride of 7 would make each row begin inside the one before.
    EXPECT_TRUE(SurfaceView(memory.data(), 8, 4, 7).empty());  // rows overlap
    EXPECT_TRUE(SurfaceView(memory.data(), 0, 4, 4).empty());
    // A stride larger than the width is accepted, and 64 pixels hold 4 rows of stride 8.
    EXPECT_FALSE(SurfaceView(memory.data(), 4, 4, 8).empty());
}

}  // namespace
}  // namespace nib
