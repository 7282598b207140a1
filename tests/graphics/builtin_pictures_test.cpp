#include "graphics/builtin_pictures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace nib {
namespace {

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

TEST(BuiltinNibbler, IsFour48By48FramesAboveTheirMasks) {
    const Surface strip = builtinNibbler();
    ASSERT_EQ(strip.width(), 192);
    ASSERT_EQ(strip.height(), 96);
    for (std::int32_t f = 0; f < 4; ++f) {
        int opaque = 0;
        for (std::int32_t y = 0; y < 48; ++y) {
            for (std::int32_t x = 0; x < 48; ++x) {
                const Pixel frame = strip.get(f * 48 + x, y);
                const Pixel mask = strip.get(f * 48 + x, 48 + y);
                // Masks are black or white; where the mask is white the frame is black, so that
                // drawing through the mask leaves the desktop untouched there.
                ASSERT_TRUE(mask == kBlack || mask == kWhite) << f << ": " << x << "," << y;
                if (mask == kWhite) {
                    ASSERT_EQ(frame, kBlack) << f << ": " << x << "," << y;
                    continue;
                }
                ++opaque;
                // Only the disc of radius 23 around (24, 24) survives the rotation.
                ASSERT_LE(std::hypot(x - 24.0, y - 24.0), 23.0) << f << ": " << x << "," << y;
            }
        }
        SCOPED_TRACE(f);
        EXPECT_GT(opaque, 400);  // a creature, not a speck
    }
}

TEST(BuiltinNibbler, EveryFrameOfTheWalkIsDifferent) {
    const Surface strip = builtinNibbler();
    std::set<std::vector<Pixel>> frames;
    for (std::int32_t f = 0; f < 4; ++f) {
        std::vector<Pixel> pixels;
        for (std::int32_t y = 0; y < 96; ++y) {
            for (std::int32_t x = 0; x < 48; ++x) pixels.push_back(strip.get(f * 48 + x, y));
        }
        frames.insert(pixels);
    }
    EXPECT_EQ(frames.size(), 4u);
}

TEST(PreviewPicture, IsGreyWithTheBackgroundShowingThroughItsTransparentPixels) {
    const Pixel background = 0xD4D0C8;
    const Surface picture = previewPicture(background);
    ASSERT_EQ(picture.width(), 64);
    ASSERT_EQ(picture.height(), 64);
    int grey = 0;
    int see = 0;
    for (std::int32_t y = 0; y < 64; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            const Pixel p = picture.get(x, y);
            if (p == background) {
                ++see;
                continue;
            }
            const Pixel r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            ASSERT_TRUE(r == g && g == b) << x << "," << y;
            ++grey;
        }
    }
    EXPECT_GT(grey, 800);
    EXPECT_GT(see, 1000);
    // The corners are transparent whatever the background.
    EXPECT_EQ(previewPicture(0x123456).get(0, 0), 0x123456u);
}

}  // namespace
}  // namespace nib
