/*
 * Tests that check how the "eaten" area is prepared. eatColorFor chooses the paint colour from the
 * colour mode. imagePlacements lays out an image on the canvas by centring it, tiling it or
 * stretching it once. prepareEatenLayer loads a picture through a FixedWorld and renders it into a
 * canvas-sized layer. When the picture is missing, broken, empty or throws, it falls back to
 * eating to a colour and records a problem.
 */
#include "screen/eaten_layer.hpp"

#include <gtest/gtest.h>

#include "support/screen_test_support.hpp"

namespace nib {
namespace {

using testing::FixedWorld;
using testing::patterned;

constexpr Pixel kDesktopColor = 0x332211;         // red 0x33, green 0x22, blue 0x11
constexpr std::int32_t kBackground = 0x00C08040;  // as the settings hold it: red in the low byte

// colorMode 1 makes the eat colour the background colour rather than the desktop colour.
Settings imageSettings(std::int16_t imageMode, const std::string& name = "eat.bmp") {
    Settings s;
    s.eatMode = kEatToImage;
    s.imageFilename = name;
    s.imageMode = imageMode;
    s.colorMode = 1;
    s.backgroundColor = kBackground;
    return s;
}

TEST(EatColor, FollowsTheDesktopColorInColorModeZeroAndTheBackgroundOtherwise) {
    Settings s;
    s.backgroundColor = kBackground;
    // The background colour converted to a Pixel: the low and high bytes of kBackground swap
    // places.
    const Pixel background = 0x4080C0;
    const struct {
        std::int16_t colorMode;
        Pixel expected;
    } cases[] = {{0, kDesktopColor}, {1, background}, {2, background}, {-1, background}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorMode);
        s.colorMode = c.colorMode;
        EXPECT_EQ(eatColorFor(s, kDesktopColor), c.expected);
    }
    // Only the colour bits of what the shell hands in are painted.
    s.colorMode = 0;
    EXPECT_EQ(eatColorFor(s, 0xFF000000u | kDesktopColor), kDesktopColor);
}

// On a 1024 x 768 canvas a 100 x 100 image lands at (1024 - 100) / 2 = 462 and (768 - 100) / 2 =
// 334.
TEST(ImagePlacements, CentresAtTheFloorOfHalfTheDifference) {
    const struct {
        std::int32_t w, h;
        Rect expected;
    } cases[] = {
        {100, 100, {462, 334, 100, 100}},
        {101, 99, {461, 334, 101, 99}},          // 461.5 and 334.5 go down
        {1025, 770, {-1, -1, 1025, 770}},        // -0.5 and -1 go down too
        {2048, 1536, {-512, -384, 2048, 1536}},  // larger than the screen: its middle shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(imagePlacements(kImageCentre, 1024, 768, c.w, c.h), std::vector<Rect>{c.expected});
    }
}

// 1024 / 300 and 768 / 200 both give 3, plus one more in each direction: 4 x 4 = 16 copies, row by
// row from the top left.
TEST(ImagePlacements, TilesFromTheTopLeftInRowsAndColumnsUpToTheQuotient) {
    const std::vector<Rect> copies = imagePlacements(kImageTile, 1024, 768, 300, 200);
    ASSERT_EQ(copies.size(), 16u);
    for (std::int32_t i = 0; i < 4; ++i) {
        for (std::int32_t j = 0; j < 4; ++j) {
            EXPECT_EQ(copies[static_cast<std::size_t>(i * 4 + j)], (Rect{j * 300, i * 200, 300, 200}));
        }
    }
    // An exact fit still draws the extra row and column, wholly outside the canvas.
    EXPECT_EQ(imagePlacements(kImageTile, 1024, 768, 256, 256).size(), 5u * 4u);
}

// Only modes 0 to 2 place anything, and an image with zero width or height yields no placements in
// any mode.
TEST(ImagePlacements, StretchesOnceToTheCanvasAndDrawsNothingForOtherModesOrEmptyImages) {
    EXPECT_EQ(imagePlacements(kImageStretch, 1024, 768, 300, 200), (std::vector<Rect>{Rect{0, 0, 1024, 768}}));
    for (const std::int16_t mode : {std::int16_t{-1}, std::int16_t{3}, std::int16_t{100}}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(imagePlacements(mode, 1024, 768, 300, 200).empty());
    }
    EXPECT_TRUE(imagePlacements(kImageTile, 1024, 768, 0, 200).empty());
    EXPECT_TRUE(imagePlacements(kImageCentre, 1024, 768, 300, 0).empty());
}

TEST(PrepareEatenLayer, ACentredImageLiesAtItsPlaceOnTheEatColor) {
    FixedWorld world;
    const Surface image = patterned(100, 100);
    world.addPicture("eat.bmp", image);
    const EatenLayer e = prepareEatenLayer(imageSettings(kImageCentre), 1024, 768, world.loader,
                                           world.environment().fileExists, kDesktopColor);
    ASSERT_EQ(e.eatMode, kEatToImage);
    ASSERT_EQ(e.layer.width(), 1024);
    ASSERT_EQ(e.layer.height(), 768);
    const Pixel eat = pixelFromColorRef(kBackground);
    EXPECT_EQ(e.eatColor, eat);
    // Stops at the first wrong pixel, so a broken layer reports one failure rather than hundreds
    // of thousands.
    for (std::int32_t y = 0; y < 768; ++y) {
        for (std::int32_t x = 0; x < 1024; ++x) {
            const bool inside = x >= 462 && x < 562 && y >= 334 && y < 434;
            const Pixel want = inside ? image.get(x - 462, y - 334) : eat;
            if (e.layer.get(x, y) != want) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                return;
            }
        }
    }
}

TEST(PrepareEatenLayer, TilesSixteenCopiesCutOffAtTheEdges) {
    FixedWorld world;
    const Surface image = patterned(300, 200);
    world.addPicture("eat.bmp", image);
    const EatenLayer e = prepareEatenLayer(imageSettings(kImageTile), 1024, 768, world.loader,
                                           world.environment().fileExists, kDesktopColor);
    // The probes include (1023, 767), which lies in the cut-off fourth copy on each axis at offset
    // (123, 167), and x % 300, y % 200 finds the image pixel.
    const struct { std::int32_t x, y; } probes[] = {{0, 0}, {299, 199}, {300, 0}, {1023, 767}, {900, 600}, {123, 456}};
    for (const auto& p : probes) {
        SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(e.layer.get(p.x, p.y), image.get(p.x % 300, p.y % 200));
    }
}

TEST(PrepareEatenLayer, StretchesByNearestNeighbour) {
    FixedWorld world;
    Surface image(2, 2);
    image.set(0, 0, 0x000001);
    image.set(1, 0, 0x000002);
    image.set(0, 1, 0x000003);
    image.set(1, 1, 0x000004);
    world.addPicture("eat.bmp", image);
    const EatenLayer e = prepareEatenLayer(imageSettings(kImageStretch), 6, 4, world.loader,
                                           world.environment().fileExists, kDesktopColor);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
            // A 2 x 2 image stretched to 6 x 4 gives each source pixel a 3 x 2 block, so x / 3 and
            // y / 2 select it.
            EXPECT_EQ(e.layer.get(x, y), image.get(x / 3, y / 2));
        }
    }
}

TEST(PrepareEatenLayer, AnImageModeOutsideZeroToTwoLeavesTheLayerOfTheEatColor) {
    FixedWorld world;
    world.addPicture("eat.bmp", patterned(10, 10));
    Settings s = imageSettings(7);
    s.colorMode = 0;
    // With colorMode 0 the unused layer is filled with the desktop colour passed in, and the eat
    // mode stays at image.
    const EatenLayer e = prepareEatenLayer(s, 32, 16, world.loader, world.environment().fileExists, kDesktopColor);
    EXPECT_EQ(e.eatMode, kEatToImage);
    EXPECT_EQ(e.layer, Surface(32, 16, kDesktopColor));
}

TEST(PrepareEatenLayer, EatsToTheColorWhenTheImageIsMissingBrokenOrEmpty) {
    FixedWorld world;
    world.addPicture("empty.bmp", Surface{});
    world.files.insert("broken.bmp");
    world.loader.broken.insert("broken.bmp");
    world.files.insert("throws.bmp");
    world.loader.throwing.insert("throws.bmp");
    world.files.insert("gone.bmp");  // exists, but the decoder finds nothing
    // The cases are an empty name, an absent file, a file the loader reports broken, an empty
    // picture, a loader that throws, and a file that exists with no picture behind it.
    for (const std::string name : {"", "absent.bmp", "broken.bmp", "empty.bmp", "throws.bmp", "gone.bmp"}) {
        SCOPED_TRACE(name);
        const Settings s = imageSettings(kImageTile, name);
        const EatenLayer e = prepareEatenLayer(s, 64, 48, world.loader, world.environment().fileExists, kDesktopColor);
        EXPECT_EQ(e.eatMode, kEatToColor);
        EXPECT_TRUE(e.layer.empty());
        EXPECT_FALSE(e.problem.empty());
        // The fallback colour still comes from the settings, here the background because colorMode
        // is 1.
        EXPECT_EQ(e.eatColor, pixelFromColorRef(kBackground));
    }
}

TEST(PrepareEatenLayer, MakesNoLayerOutsideImageModeAndKeepsAnUnknownEatMode) {
    FixedWorld world;
    world.addPicture("eat.bmp", patterned(10, 10));
    // Eat modes 0, 2 and -3 come back unchanged and get no layer, even though the picture exists.
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{2}, std::int16_t{-3}}) {
        SCOPED_TRACE(mode);
        Settings s = imageSettings(kImageCentre);
        s.eatMode = mode;
        const EatenLayer e = prepareEatenLayer(s, 64, 48, world.loader, world.environment().fileExists, kDesktopColor);
        EXPECT_EQ(e.eatMode, mode);
        EXPECT_TRUE(e.layer.empty());
    }
}

}  // namespace
}  // namespace nib
