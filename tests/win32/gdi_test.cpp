/*
 * Tests DibSection, a GDI bitmap whose pixel memory has the same layout as a Surface, and
 * needsSystemPalette. Pixels go in through copyFrom, or through a SurfaceView that writes straight
 * into bits(). They come out through toSurface, or through GDI calls on dc(). GdiFlush is called
 * before a BitBlt result is read, so that batched GDI work has finished.
 */
#include "win32/gdi.hpp"

#include <gtest/gtest.h>

#include "win32/capture.hpp"

namespace nib::win32 {
namespace {

TEST(DibSection, HoldsPixelsInTheLayoutOfASurface) {
    DibSection dib(8, 8);
    ASSERT_TRUE(dib);
    Surface source(8, 8, 0x112233);
    source.set(7, 0, 0x445566);
    dib.copyFrom(source, source.bounds());
    // bits() is row-major with one Rgba per pixel, so pixel (7, 0) is index 7. Later in this file,
    // pixel (2, 1) of a 6-wide section is 1 * 6 + 2 = 8.
    EXPECT_EQ(dib.bits()[7], 0x445566u);
    EXPECT_EQ(dib.toSurface(), source);
}

TEST(DibSection, CopiesOnlyTheRectangleAskedForClippedToBothSides) {
    DibSection dib(8, 8);
    const Surface source(8, 8, 0xABCDEF);
    // The rectangle covers x 6 to 10 and y -2 to 1. Clipped to the 8 x 8 section, only x 6 to 7
    // and y 0 to 1 are copied, which is what the loop below expects.
    dib.copyFrom(source, Rect{6, -2, 5, 4});  // reaches past the right and top edges
    const Surface got = dib.toSurface();
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Pixels outside the copied area must read 0, so a new section starts zeroed.
            EXPECT_EQ(got.get(x, y), (x >= 6 && y < 2) ? 0xABCDEFu : 0u);
        }
}

TEST(DibSection, AViewDrawsStraightIntoTheSectionThatGdiCopiesFrom) {
    DibSection dib(6, 4);
    const SurfaceView view = dib.view();
    ASSERT_EQ(view.data(), dib.bits());
    ASSERT_EQ(view.bounds(), (Rect{0, 0, 6, 4}));
    view.fill({1, 1, 2, 2}, 0x445566);
    EXPECT_EQ(dib.bits()[1 * 6 + 2], 0x445566u);
    // What GDI copies out of the section is what the view drew.
    DibSection copy(6, 4);
    BitBlt(copy.dc(), 0, 0, 6, 4, dib.dc(), 0, 0, SRCCOPY);
    GdiFlush();
    EXPECT_EQ(copy.toSurface(), view);
    // A default-constructed section has no pixels, so its view is empty.
    EXPECT_TRUE(DibSection().view().empty());
}

TEST(DibSection, GdiDrawingShowsInTheSurfaceWithoutTheTopByte) {
    DibSection dib(4, 4);
    const RECT all{0, 0, 4, 4};
    const HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    FillRect(dib.dc(), &all, brush);
    DeleteObject(brush);
    dib.bits()[0] |= 0xFF000000u;  // what an alpha-aware drawing may leave behind
    // toSurface drops the top byte: the 0xFF000000 set on pixel 0 still compares equal to a plain
    // fill. RGB(0x12, 0x34, 0x56) drawn by GDI reads back as 0x123456.
    EXPECT_EQ(dib.toSurface(), Surface(4, 4, 0x123456));
}

// A width or height of zero or less gives a section that tests false.
TEST(DibSection, ANonPositiveSizeGivesNoSection) {
    EXPECT_FALSE(DibSection(0, 5));
    EXPECT_FALSE(DibSection(5, -1));
}

// A system palette is needed only when RC_PALETTE is set and the palette has exactly 256 entries.
// Either condition alone is not enough.
TEST(NeedsSystemPalette, OnlyOnA256EntryPaletteDisplay) {
    const struct {
        int rasterCaps;
        int paletteSize;
        bool expected;
    } cases[] = {
        {RC_BITBLT, 0, false},                // true colour
        {RC_BITBLT | RC_PALETTE, 256, true},  // 256 colours
        {RC_BITBLT | RC_PALETTE, 16, false},  // a palette of another size
        {RC_BITBLT, 256, false},              // a size reported without the palette capability
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rasterCaps << " " << c.paletteSize);
        EXPECT_EQ(needsSystemPalette(c.rasterCaps, c.paletteSize), c.expected);
    }
}

}  // namespace
}  // namespace nib::win32
