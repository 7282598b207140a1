/*
 * Tests PixelFormat::trueColor, which takes a screen's depth, bits per pixel and channel masks and
 * gives nullopt for layouts it cannot draw. Also tested are the conversions between 0xRRGGBB
 * Pixels and server pixel values, one at a time and by row. In these cases direct() is true only
 * for 8-bit channels with red highest in 32 bits. opaqueBits() is non-zero only at depth 32, where
 * it is the alpha byte.
 */
#include "graphics/pixel_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace nib {
namespace {

TEST(PixelFormat, TrueColorLayoutsItDrawsAndRefuses) {
    const struct {
        int depth, bits;
        std::uint32_t red, green, blue;
        bool drawn, direct;
        std::uint32_t opaque;
    } cases[] = {
        {24, 32, 0xFF0000, 0x00FF00, 0x0000FF, true, true, 0},
        {32, 32, 0xFF0000, 0x00FF00, 0x0000FF, true, true, 0xFF000000},
        {16, 16, 0xF800, 0x07E0, 0x001F, true, false, 0},
        {15, 16, 0x7C00, 0x03E0, 0x001F, true, false, 0},
        {30, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, true, false, 0},
        {24, 32, 0x0000FF, 0x00FF00, 0xFF0000, true, false, 0},   // blue and red swapped
        {24, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, false, 0},  // packed 3 bytes per pixel
        {8, 8, 0xE0, 0x1C, 0x03, false, false, 0},
        {24, 32, 0xFF0000, 0x00FF00, 0, false, false, 0},         // no blue
        {24, 32, 0xF0F000, 0x000F0F, 0x0000F0, false, false, 0},  // broken runs, overlap
        {16, 32, 0xFF0000, 0x00FF00, 0x0000FF, false, false, 0},  // masks beyond the depth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "depth " << c.depth << ", " << c.bits << " bpp, red " << std::hex << c.red);
        // The 16-, 15- and 30-bit layouts and swapped red and blue are drawn but not direct, so
        // they take the converting path.
        const auto f = PixelFormat::trueColor(c.depth, c.bits, c.red, c.green, c.blue);
        ASSERT_EQ(f.has_value(), c.drawn);
        if (!f) continue;
        EXPECT_EQ(f->direct(), c.direct);
        EXPECT_EQ(f->opaqueBits(), c.opaque);
    }
}

TEST(PixelFormat, EncodesAndDecodesEachLayout) {
    const auto rgb565 = *PixelFormat::trueColor(16, 16, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(rgb565.encode(0xFFFFFF), 0xFFFFu);
    EXPECT_EQ(rgb565.encode(0xFF0000), 0xF800u);
    EXPECT_EQ(rgb565.encode(0x00FF00), 0x07E0u);
    EXPECT_EQ(rgb565.encode(0x000000), 0x0000u);
    EXPECT_EQ(rgb565.decode(0xF800), 0xFF0000u);
    EXPECT_EQ(rgb565.decode(0x001F), 0x0000FFu);
    // 0x80 keeps 16 of the 31 five-bit levels for red and blue, which read back as 0x84, and 32 of
    // the 63 six-bit levels for green, which read back as 0x82.
    EXPECT_EQ(rgb565.decode(rgb565.encode(0x808080)), 0x848284u);  // nearest of 5 and 6 bits

    const auto rgb30 = *PixelFormat::trueColor(30, 32, 0x3FF00000, 0x000FFC00, 0x000003FF);
    EXPECT_EQ(rgb30.encode(0xFF0000), 0x3FF00000u);
    EXPECT_EQ(rgb30.encode(0x0000FF), 0x000003FFu);
    // Ten bits a channel hold every 8-bit value, so these round trips are exact.
    for (Pixel p : {0x000000u, 0x123456u, 0xFFFFFFu, 0x80FF01u}) EXPECT_EQ(rgb30.decode(rgb30.encode(p)), p);

    const auto argb = *PixelFormat::trueColor(32, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    // Encoding at depth 32 sets the alpha byte, and decoding drops it.
    EXPECT_EQ(argb.encode(0x123456), 0xFF123456u);
    EXPECT_EQ(argb.decode(0xFF123456), 0x123456u);

    const auto bgr = *PixelFormat::trueColor(24, 32, 0x0000FF, 0x00FF00, 0xFF0000);
    // With the masks swapped, red 0x12 lands in the low byte and blue 0x56 in the high one.
    EXPECT_EQ(bgr.encode(0x123456), 0x563412u);
    EXPECT_EQ(bgr.decode(0x563412), 0x123456u);
}

TEST(PixelFormat, RowsConvertEveryPixel) {
    const auto rgb565 = *PixelFormat::trueColor(16, 16, 0xF800, 0x07E0, 0x001F);
    const std::vector<Pixel> row{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0};
    std::vector<std::uint16_t> server(row.size());
    // At 16 bits per pixel the row is written as 16-bit values.
    rgb565.encodeRow(row.data(), server.data(), static_cast<std::int32_t>(row.size()));
    EXPECT_EQ(server, (std::vector<std::uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0}));
    std::vector<Pixel> back(row.size());
    rgb565.decodeRow(server.data(), back.data(), static_cast<std::int32_t>(back.size()));
    // Pure channels, white and black survive the 5- and 6-bit round trip exactly.
    EXPECT_EQ(back, row);

    // Reading a depth-32 screen drops its alpha.
    const auto argb = *PixelFormat::trueColor(32, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    const std::vector<std::uint32_t> screen{0xFF102030, 0x00405060};
    std::vector<Pixel> read(2);
    // A pixel whose alpha is 0 still decodes to its colour.
    argb.decodeRow(screen.data(), read.data(), 2);
    EXPECT_EQ(read, (std::vector<Pixel>{0x102030, 0x405060}));
}

}  // namespace
}  // namespace nib
