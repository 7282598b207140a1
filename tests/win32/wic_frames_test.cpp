/*
 * Tests WicFrameLoader, which decodes picture files into frames through the system's imaging
 * codecs. One test reuses shared expectations for the walker GIF. The other checks that partial
 * alpha survives and that each failure message starts with "Win32: cannot load <path>: " and names
 * its cause. Most cases use kLimits, and one shrinks the limits on purpose.
 */
#include "win32/wic_frames.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/walker_frames.hpp"
#include "win32/text.hpp"

namespace nib::win32 {
namespace {

std::string drawing(const std::string& name) { return std::string(NIBBLERS_FIXTURES) + "/drawings/" + name; }

const PictureLimits kLimits{32767, 64 * 1024 * 1024};

TEST(WicFrameLoader, TakesAnAnimatedGifsFramesInOrderAsTheyAreShown) {
    nib::testing::expectWalkerGifIsItsPictures(WicFrameLoader{}, kLimits);
}

TEST(WicFrameLoader, KeepsPartialTransparencyAndSaysWhyAFileGivesNoFrames) {
    const WicFrameLoader loader;
    // A pipe with its server waiting: reading it would wait for a writer.
    const std::wstring pipeName = L"\\\\.\\pipe\\nibblers-frames-" + std::to_wstring(GetCurrentProcessId());
    // The server end stays open until the end of the test, so the pipe exists while it is loaded.
    // It must be refused as not a file rather than read.
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const LoadedFrames png = loader.loadFrames(drawing("walker_right.png"), kLimits);
    ASSERT_TRUE(png.ok()) << png.problem;
    ASSERT_EQ(png.frames.size(), 1u);
    bool partial = false;
    // Alpha sits in the top byte. One pixel strictly between 0 and 255 shows partial transparency
    // was kept, not rounded to fully on or off.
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
        {narrow(pipeName), kLimits, "it is a pipe, a device or a socket, not a file"},
        {"NUL", kLimits, "it is a pipe, a device or a socket, not a file"},
        {drawing("big.png"), PictureLimits{1000, 1000000}, "2000"},
        {drawing("frame_beyond_screen.gif"), kLimits,
         "its frame 1 (24 x 43288 at 137, 0) does not lie within its 24 x 24 picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedFrames loaded = loader.loadFrames(c.path, c.limits);
        EXPECT_FALSE(loaded.ok());
        EXPECT_NE(loaded.problem.find("Win32: cannot load " + c.path + ": "), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.cause), std::string::npos) << loaded.problem;
    }
    CloseHandle(pipe);
}

}  // namespace
}  // namespace nib::win32
