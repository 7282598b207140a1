/*
 * Tests gifImageCount, gifLayout and misplacedImage on fixture files and hand-built bytes. fixture
 * reads a file under NIBBLERS_FIXTURES and gives an empty string when the file cannot be opened.
 * The count is checked on whole files, files cut short and files with junk at the end, and must be
 * nullopt for anything that is not a GIF. The layout gives the screen size and each image's place,
 * size and disposal, and misplacedImage names any frame that leaves the screen.
 */
#include "graphics/gif_structure.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

namespace nib {
namespace {

std::string fixture(const std::string& path) {
    std::ifstream in(std::string(NIBBLERS_FIXTURES) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GifImageCount, CountsTheImagesOfAFile) {
    const std::string walker = fixture("drawings/walker.gif");
    const std::string grid = fixture("pictures/grid.gif");
    // Without this check a missing fixture would turn every walker case into a test of an empty
    // string.
    ASSERT_FALSE(walker.empty());
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::int32_t> images;
    } cases[] = {
        {"an animation of three", walker, 3},
        {"a still picture", grid, 1},
        {"cut inside the last image", walker.substr(0, walker.size() - 10), 3},
        {"cut after the header", walker.substr(0, 13), 0},
        {"cut inside the last image's descriptor",
         walker.substr(0, walker.rfind(std::string("\x2C\x00\x00\x00\x00", 5)) + 5), 2},
        {"no trailer, then junk", walker.substr(0, walker.size() - 1) + "\x7F\x01", 3},
        {"not a GIF", fixture("pictures/grid.png"), std::nullopt},
        {"too short to be one", "GIF89a", std::nullopt},
    };
    // Counting tolerates a cut file: an image whose data is cut short still counts, one whose
    // descriptor is cut does not, and the 13 bytes of header and screen descriptor alone give 0. A
    // missing trailer followed by junk still gives 3.
    for (const auto& c : cases) EXPECT_EQ(gifImageCount(c.bytes), c.images) << c.name;
}

TEST(GifLayout, GivesTheScreenAndEachImagesPlaceAndDisposal) {
    const auto walker = gifLayout(fixture("drawings/walker.gif"));
    ASSERT_TRUE(walker);
    EXPECT_EQ(walker->screenWidth, 24);
    EXPECT_EQ(walker->screenHeight, 24);
    ASSERT_EQ(walker->images.size(), 3u);
    for (const GifImage& image : walker->images) {
        // Every walker frame covers the whole 24 x 24 screen from the origin, with disposal 2.
        EXPECT_EQ(std::tie(image.left, image.top, image.width, image.height, image.disposal),
                  std::make_tuple(0, 0, 24, 24, 2));
    }
}

TEST(GifLayout, ImagesBeyondTheScreenAreNamed) {
    // The second frame, 20 x 15 at (4, 5), ends exactly at the 24 x 20 screen's right and bottom,
    // so nothing is reported.
    GifLayout layout{24, 20, {{0, 0, 24, 20, 0}, {4, 5, 20, 15, 2}}};
    EXPECT_EQ(misplacedImage(layout), "");
    const struct {
        GifImage image;
        const char* says;
    } cases[] = {
        {{5, 5, 20, 15, 0}, "its frame 2 (20 x 15 at 5, 5) does not lie within its 24 x 20 picture"},
        {{4, 6, 20, 15, 0}, "its frame 2 (20 x 15 at 4, 6) does not lie"},
        {{0, 0, 0, 15, 0}, "its frame 2 (0 x 15 at 0, 0)"},
        {{0, 0, 3, 0, 0}, "its frame 2 (3 x 0 at 0, 0)"},
        {{65535, 65535, 65535, 65535, 0}, "its frame 2 (65535 x 65535 at 65535, 65535)"},
    };
    for (const auto& c : cases) {
        // Only the second image is replaced, and the text numbers frames from 1. The cases go one
        // pixel past the right, one past the bottom, have zero width, have zero height, or use
        // 65535 values whose sums overflow 16 bits.
        layout.images[1] = c.image;
        EXPECT_NE(misplacedImage(layout).find(c.says), std::string::npos) << misplacedImage(layout);
    }
}

TEST(GifLayout, ColorTablesAndExtensionsAreSkippedByTheirLengths) {
    // A 1 x 1 GIF89a: a global table of 2 colours, a graphic control extension, two images (the
    // second with a local table of 4 colours), a comment, the trailer.
    std::string gif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + std::string(6, '\x2C');
    // Packed byte 0x0C carries disposal (0x0C >> 2) & 7 = 3.
    gif += std::string("\x21\xF9\x04\x0C\x0A\x00\x00\x00", 8);  // disposal 3
    gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    // The second image sits at left 2, top 3. Packed byte 0x81 means a local table of 2^(1+1) = 4
    // colours, 12 bytes, again filled with separators.
    gif += std::string("\x2C\x02\x00\x03\x00\x01\x00\x01\x00\x81", 10) + std::string(12, '\x2C') +
           std::string("\x02\x02\x44\x01\x00", 5);
    // A comment extension with one 3-byte sub-block and its terminator; it must be skipped, not
    // counted.
    gif += std::string(
        "\x21\xFE\x03"
        "abc"
        "\x00",
        7);
    gif += "\x3B";
    EXPECT_EQ(gifImageCount(gif), 2);
    const auto layout = gifLayout(gif);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->screenWidth, 1);
    ASSERT_EQ(layout->images.size(), 2u);
    EXPECT_EQ(layout->images[0].disposal, 3);
    // The first image's disposal 3 is not carried over to the next image.
    EXPECT_EQ(layout->images[1].disposal, 0);  // no control extension of its own
    EXPECT_EQ(std::tie(layout->images[1].left, layout->images[1].top), std::make_tuple(2, 3));
}

}  // namespace
}  // namespace nib
