/*
 * Tests GdkPictureLoader and savePng against fixture files. Lossless formats must match, pixel for
 * pixel, the 7 x 5 grid that gridPixel computes. JPEG must land within 12 per channel at four
 * probe points. Transparent pixels are blended onto black, and every failure message names
 * GdkPixbuf and the path. A PNG round trip writes random pixels to a temporary file and reads them
 * back unchanged.
 */
#include "graphics/x11/gdk_pictures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace nib {
namespace {

std::string fixture(const std::string& name) { return std::string(NIBBLERS_FIXTURES) + "/pictures/" + name; }

// The 7 x 5 picture the fixtures hold: every pixel its own colour.
Pixel gridPixel(std::int32_t x, std::int32_t y) {
    // Red steps by 36 across x and green by 50 down y, so the largest values, 226 and 205, still
    // fit a byte. For example, (6, 4) gives r 226, g 205, and b (42 + 116) % 256 = 158.
    const auto r = static_cast<Pixel>(x * 36 + 10);
    const auto g = static_cast<Pixel>(y * 50 + 5);
    const auto b = static_cast<Pixel>((x * 7 + y * 29) % 256);
    return (r << 16) | (g << 8) | b;
}

TEST(GdkPictureLoader, DecodesTheLosslessFormatsPixelForPixel) {
    const GdkPictureLoader loader;
    for (const char* name : {"grid.bmp", "grid.png", "grid.gif", "grid.ico"}) {
        SCOPED_TRACE(name);
        const LoadedPicture loaded = loader.load(fixture(name));
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        ASSERT_EQ(loaded.picture.width(), 7);
        ASSERT_EQ(loaded.picture.height(), 5);
        for (std::int32_t y = 0; y < 5; ++y) {
            for (std::int32_t x = 0; x < 7; ++x) {
                EXPECT_EQ(loaded.picture.get(x, y), gridPixel(x, y)) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST(GdkPictureLoader, DecodesJpegCloseToTheOriginal) {
    // JPEG is lossy, so the probes below allow 12 either way per channel.
    const LoadedPicture loaded = GdkPictureLoader{}.load(fixture("quads.jpg"));
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    ASSERT_EQ(loaded.picture.width(), 16);
    ASSERT_EQ(loaded.picture.height(), 16);
    const struct {
        std::int32_t x, y;
        int r, g, b;
    } probes[] = {{3, 3, 200, 40, 40}, {12, 3, 40, 200, 40}, {3, 12, 40, 40, 200}, {12, 12, 220, 220, 60}};
    for (const auto& p : probes) {
        SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ")");
        const Pixel c = loaded.picture.get(p.x, p.y);
        EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), p.r, 12);
        EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), p.g, 12);
        EXPECT_NEAR(static_cast<int>(c & 0xFF), p.b, 12);
        // The top byte must be 0: the loader leaves no alpha in the result.
        EXPECT_EQ(c >> 24, 0u);
    }
}

TEST(GdkPictureLoader, BlendsTransparentPixelsOntoBlack) {
    const LoadedPicture loaded = GdkPictureLoader{}.load(fixture("alpha.png"));
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    ASSERT_EQ(loaded.picture.width(), 4);
    EXPECT_EQ(loaded.picture.get(0, 0), 0x000000u);  // fully transparent
    // The red pixel blended onto black at about half coverage gives red 0x80.
    EXPECT_EQ(loaded.picture.get(1, 0), 0x800000u);  // half-covered red
    EXPECT_EQ(loaded.picture.get(2, 0), 0x00FF00u);  // opaque green
    EXPECT_EQ(loaded.picture.get(3, 0), 0x000000u);  // transparent blue
}

TEST(GdkPictureLoader, ReportsACorruptOrMissingFileWithItsPath) {
    const GdkPictureLoader loader;
    // The fixtures folder itself is included, so a folder must fail too.
    for (const std::string& name : {fixture("corrupt.png"), fixture("no-such-picture.png"), std::string(NIBBLERS_FIXTURES)}) {
        SCOPED_TRACE(name);
        const LoadedPicture loaded = loader.load(name);
        EXPECT_FALSE(loaded.ok());
        // A failed load also leaves the picture empty.
        EXPECT_TRUE(loaded.picture.empty());
        EXPECT_NE(loaded.error.find("GdkPixbuf"), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(name), std::string::npos) << loaded.error;
    }
}

TEST(SavePng, WritesAPictureThatReadsBackUnchanged) {
    // The fixed seed makes the pixels the same on every run. The top byte is masked because loaded
    // pixels carry none.
    std::mt19937 rng(3);
    Surface picture(13, 9);
    for (std::int32_t y = 0; y < 9; ++y) {
        for (std::int32_t x = 0; x < 13; ++x) picture.set(x, y, static_cast<Pixel>(rng()) & 0xFFFFFFu);
    }
    const auto path = std::filesystem::temp_directory_path() / ("nibblers-save-" + std::to_string(rng()) + ".png");
    // savePng returns an empty string on success and a message on failure.
    ASSERT_EQ(savePng(picture, path.string()), "");
    const LoadedPicture loaded = GdkPictureLoader{}.load(path.string());
    // The file is removed before the assertions, so a failed load does not leave it behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.picture, picture);
}

TEST(SavePng, ReportsAFolderItCannotWriteTo) {
    const std::string problem = savePng(Surface(2, 2), "/nonexistent-folder/for/nibblers/out.png");
    EXPECT_NE(problem.find("GdkPixbuf"), std::string::npos) << problem;
    // An empty surface must also fail to save, even to a folder that can be written.
    EXPECT_NE(savePng(Surface{}, "/tmp/empty.png"), "");
}

}  // namespace
}  // namespace nib
