#include "wayland/shm_pixels.hpp"

#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <cstdint>
#include <vector>

namespace nib::wayland {
namespace {

// Two rows of two pixels, in memory as the compositor writes them (little-endian 32-bit words),
// each row padded to three pixels; the padding must never be read as a pixel.
const std::vector<std::uint32_t> kMemory = {0xFF112233, 0x80445566, 0xDEADBEEF, 0x00778899, 0x12AABBCC, 0xDEADBEEF};

TEST(ShmPixels, ReadsEachFormatIntoTheSaversLayout) {
    const struct {
        std::uint32_t format;
        bool yInvert;
        std::vector<Pixel> expected;  // row by row, 0x00RRGGBB
    } cases[] = {
        {WL_SHM_FORMAT_XRGB8888, false, {0x112233, 0x445566, 0x778899, 0xAABBCC}},
        {WL_SHM_FORMAT_ARGB8888, false, {0x112233, 0x445566, 0x778899, 0xAABBCC}},
        {WL_SHM_FORMAT_XBGR8888, false, {0x332211, 0x665544, 0x998877, 0xCCBBAA}},
        {WL_SHM_FORMAT_ABGR8888, false, {0x332211, 0x665544, 0x998877, 0xCCBBAA}},
        {WL_SHM_FORMAT_XRGB8888, true, {0x778899, 0xAABBCC, 0x112233, 0x445566}},
        {WL_SHM_FORMAT_XBGR8888, true, {0x998877, 0xCCBBAA, 0x332211, 0x665544}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << c.format << (c.yInvert ? " inverted" : ""));
        const auto picture = readShmPixels(kMemory.data(), 2, 2, 12, c.format, c.yInvert);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width(), 2);
        ASSERT_EQ(picture->height(), 2);
        EXPECT_EQ((std::vector<Pixel>{picture->get(0, 0), picture->get(1, 0), picture->get(0, 1), picture->get(1, 1)}),
                  c.expected);
    }
}

TEST(ShmPixels, RefusesOtherFormatsAndImpossibleLayouts) {
    EXPECT_FALSE(readableShmFormat(WL_SHM_FORMAT_RGB565));
    EXPECT_FALSE(readableShmFormat(WL_SHM_FORMAT_XRGB2101010));
    EXPECT_FALSE(readShmPixels(kMemory.data(), 2, 2, 12, WL_SHM_FORMAT_RGB565, false));
    EXPECT_FALSE(readShmPixels(kMemory.data(), 3, 2, 8, WL_SHM_FORMAT_XRGB8888, false));  // stride below the width
    EXPECT_FALSE(readShmPixels(kMemory.data(), 0, 2, 12, WL_SHM_FORMAT_XRGB8888, false));
    EXPECT_FALSE(readShmPixels(kMemory.data(), 2, -1, 12, WL_SHM_FORMAT_XRGB8888, false));
}

}  // namespace
}  // namespace nib::wayland
