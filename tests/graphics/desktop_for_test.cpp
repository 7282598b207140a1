#include "graphics/desktop_fit.hpp"

#include <gtest/gtest.h>

namespace nib {
namespace {

// A picture whose every pixel names its position.
Surface numbered(std::int32_t w, std::int32_t h) {
    Surface s(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) s.set(x, y, static_cast<Pixel>(y * 256 + x));
    }
    return s;
}

TEST(DesktopFor, APictureOfTheWindowsSizeIsTakenAsItIs) {
    const Surface picture = numbered(8, 6);
    EXPECT_EQ(desktopFor(picture, {{3, 2, 8, 6}, false}), picture);
    EXPECT_EQ(desktopFor(picture, {{0, 0, 8, 6}, true}), picture);
}

// One full-screen window per monitor, and a screenshot of the whole root: each window shows its
// own part.
TEST(DesktopFor, ATopLevelWindowShowsItsOwnPartOfTheRoot) {
    const Surface root = numbered(16, 6);
    const Surface right = desktopFor(root, {{8, 0, 8, 6}, true});
    ASSERT_EQ(right.width(), 8);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(right.get(x, y), root.get(x + 8, y));
    }
}

// A preview inside a settings dialog: the whole desktop, scaled down.
TEST(DesktopFor, AWindowInsideAnotherProgramGetsTheWholePictureScaled) {
    const Surface root = numbered(16, 8);
    const Surface preview = desktopFor(root, {{3, 3, 4, 2}, false});
    ASSERT_EQ(preview.width(), 4);
    ASSERT_EQ(preview.height(), 2);
    EXPECT_EQ(preview.get(0, 0), root.get(2, 2));
    EXPECT_EQ(preview.get(3, 1), root.get(14, 6));
    // Larger than the picture, or a top-level window that reaches past it: scaled as well.
    EXPECT_EQ(desktopFor(root, {{0, 0, 32, 16}, true}).get(31, 15), root.get(15, 7));
    EXPECT_EQ(desktopFor(root, {{10, 0, 8, 8}, true}).get(7, 7), root.get(15, 7));
}

}  // namespace
}  // namespace nib
