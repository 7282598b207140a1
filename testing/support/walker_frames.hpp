#pragma once
// The animated walker among the drawings was put together from walker-1.png to walker-3.png, each
// frame clearing the one before: a frame loader must give its frames in order with their pixels,
// opaque or not, and their colours where opaque.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "graphics/rgba_picture.hpp"

namespace nib::testing {

inline void expectWalkerGifIsItsPictures(const FrameLoader& loader, const PictureLimits& limits) {
    const std::string drawings = std::string(NIBBLERS_FIXTURES) + "/drawings/";
    const LoadedFrames gif = loader.loadFrames(drawings + "walker.gif", limits);
    ASSERT_TRUE(gif.ok()) << gif.problem;
    ASSERT_EQ(gif.frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LoadedFrames png = loader.loadFrames(drawings + "walker-" + std::to_string(i + 1) + ".png", limits);
        ASSERT_TRUE(png.ok()) << png.problem;
        ASSERT_EQ(png.frames.size(), 1u);
        const RgbaPicture& a = gif.frames[i];
        const RgbaPicture& b = png.frames[0];
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        for (std::size_t p = 0; p < a.pixels.size(); ++p) {
            const bool opaque = (a.pixels[p] >> 24) >= 128;
            ASSERT_EQ(opaque, (b.pixels[p] >> 24) >= 128) << p;
            if (opaque) {
                ASSERT_EQ(a.pixels[p] & 0xFFFFFF, b.pixels[p] & 0xFFFFFF) << p;
            }
        }
    }
    EXPECT_NE(gif.frames[0].pixels, gif.frames[1].pixels);
}

}  // namespace nib::testing
