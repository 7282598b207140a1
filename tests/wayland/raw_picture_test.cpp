/*
 * Checks readRawPicture, which turns rows of raw bytes in one of the layouts KWin writes into a
 * picture of 0x00RRGGBB pixels. It also checks that sizes and layouts the function cannot read are
 * refused with a reason.
 */
#include "wayland/raw_picture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nib::wayland {
namespace {

// Two pixels, red then a blue-green, in each layout, on rows padded to 12 bytes.
TEST(RawPicture, ReadsEachLayoutKWinWrites) {
    const struct {
        RawFormat format;
        std::vector<std::uint8_t> row;  // one row: two pixels and padding
    } cases[] = {
        {RawFormat::rgb32, {0x00, 0x00, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0xFF, 9, 9, 9, 9}},
        {RawFormat::argb32, {0x00, 0x00, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0x80, 9, 9, 9, 9}},
        {RawFormat::argb32Premultiplied, {0x00, 0x00, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0xFF, 9, 9, 9, 9}},
        {RawFormat::rgbx8888, {0xFF, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF, 9, 9, 9, 9}},
        {RawFormat::rgba8888, {0xFF, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x56, 0x00, 9, 9, 9, 9}},
        {RawFormat::rgba8888Premultiplied, {0xFF, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF, 9, 9, 9, 9}},
        {RawFormat::rgb888, {0xFF, 0x00, 0x00, 0x12, 0x34, 0x56, 9, 9, 9, 9, 9, 9}},
        {RawFormat::bgr888, {0x00, 0x00, 0xFF, 0x56, 0x34, 0x12, 9, 9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        // The format is cast for printing because readRawPicture takes it as a plain number, which
        // is also how the unknown value 3 reaches it in the next test.
        SCOPED_TRACE(static_cast<std::uint32_t>(c.format));
        std::vector<std::uint8_t> bytes = c.row;
        // Appending the row to itself gives two identical rows of stride 12; the padding bytes
        // must never show up as a pixel in either row.
        bytes.insert(bytes.end(), c.row.begin(), c.row.end());
        const RawPicture raw = readRawPicture(bytes, 2, 2, 12, static_cast<std::uint32_t>(c.format));
        const auto& picture = raw.picture;
        ASSERT_TRUE(picture) << raw.problem;
        for (std::int32_t y = 0; y < 2; ++y) {
            // Every layout must give the same two values, with nothing set above the low 24 bits.
            EXPECT_EQ(picture->row(y)[0], 0xFF0000u);
            EXPECT_EQ(picture->row(y)[1], 0x123456u);
        }
    }
}

TEST(RawPicture, RefusesWhatItCannotReadSafely) {
    const std::vector<std::uint8_t> eight(8, 0x7F);
    const struct {
        const char* situation;
        std::int64_t width, height, stride;
        std::uint32_t format;
        std::size_t bytes;
    } cases[] = {
        {"an unknown layout", 1, 1, 4, 3, 8},          {"no width", 0, 1, 4, 4, 8},
        {"a negative height", 1, -1, 4, 4, 8},         {"rows too short for the width", 2, 1, 4, 4, 8},
        {"fewer bytes than announced", 2, 2, 8, 4, 8}, {"a width beyond any picture", 40000, 1, 160000, 4, 8},
    };
    // Every case passes all 8 bytes. Width, height and stride are 64-bit, so negative and
    // oversized values arrive unchanged. For example, two rows of stride 8 would need more than
    // the 8 bytes given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const RawPicture raw = readRawPicture(std::span(eight.data(), c.bytes), c.width, c.height, c.stride, c.format);
        EXPECT_FALSE(raw.picture);
        EXPECT_FALSE(raw.problem.empty());
    }
    // The last row need not be padded.
    const std::vector<std::uint8_t> ten(10, 0x7F);
    // Two full rows of stride 6 would take 12 bytes, yet 10 are accepted: the last row is read
    // only as far as its pixels reach.
    const RawPicture raw = readRawPicture(ten, 1, 2, 6, 4);
    EXPECT_TRUE(raw.picture) << raw.problem;
}

}  // namespace
}  // namespace nib::wayland
