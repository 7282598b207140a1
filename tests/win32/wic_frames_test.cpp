#include "win32/wic_frames.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/walker_frames.hpp"

namespace nib::win32 {
namespace {

std::string drawing(const std::string& name) { return std::string(NIBBLERS_FIXTURES) + "/drawings/" + name; }

const PictureLimits kLimits{32767, 64 * 1024 * 1024};

TEST(WicFrameLoader, TakesAnAnimatedGifsFramesInOrderAsTheyAreShown) {
    nib::testing::expectWalkerGifIsItsPictures(WicFrameLoader{}, kLimits);
}

TEST(WicFrameLoader, KeepsPartialTransparencyAndSaysWhyAFileGivesNoFrames) {
    const WicFrameLoader loader;
    const LoadedFrames png = loader.loadFrames(drawing("walker_right.png"), kLimits);
    ASSERT_TRUE(png.ok()) << png.error;
    ASSERT_EQ(png.frames.size(), 1u);
    bool partial = false;
    for (const Rgba p : png.frames[0].pixels) partial |= (p >> 24) > 0 && (p >> 24) < 255;
    EXPECT_TRUE(partial);

    const struct {
        std::string path;
        PictureLimits limits;
        std::string cause;
    } cases[] = {
        {std::string(NIBBLERS_FIXTURES) + "/kinds/Kinds/beetle.nibbler", kLimits,
         "not a picture the system can decode"},
        {std::string(NIBBLERS_FIXTURES) + "/drawings", kLimits, "it is a folder"},
        {drawing("missing.png"), kLimits, "there is no such file"},
        {drawing("big.png"), PictureLimits{1000, 1000000}, "2000"},
        {drawing("frame_beyond_screen.gif"), kLimits,
         "its frame 1 (24 x 43288 at 137, 0) does not lie within its 24 x 24 picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedFrames loaded = loader.loadFrames(c.path, c.limits);
        EXPECT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error.find("Pictures: cannot load " + c.path + ": "), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(c.cause), std::string::npos) << loaded.error;
    }
}

}  // namespace
}  // namespace nib::win32
