/*
 * Tests that check how a disc of desktop pixels is "eaten": each pixel within the radius is
 * painted with a colour (mode 0) or copied from an eaten layer (mode 1). eatWith runs either the
 * fast eatDisc or reference::eat, and the parameterised suite repeats each case on both. The cases
 * cover disc sizes, the rim, edge clipping, unknown modes, repeat eating and layer copies. A
 * random test requires the fast result to equal the literal one and its returned box to be the
 * exact bounding box of the pixels inside the surface. The last tests cover 16-bit extremes and
 * discHalfWidth.
 */
#include "screen/eating.hpp"

#include <gtest/gtest.h>

#include <random>

#include "reference/reference_screen.hpp"
#include "support/screen_test_support.hpp"

namespace nib {
namespace {

using testing::countDifferences;
using testing::patterned;

constexpr Pixel kEat = 0x00ABCDEF;

// Every implementation of eating, so each case runs on the fast one and on the literal one.
enum class Eater { Fast, Literal };

// The literal version returns nothing, so its result is an empty Rect. Only tests calling eatDisc
// directly look at the box.
Rect eatWith(Eater eater, Surface& desktop, const EatTarget& target, std::int32_t cx, std::int32_t cy, std::int32_t r) {
    if (eater == Eater::Fast) return eatDisc(desktop, target, cx, cy, r);
    reference::eat(desktop, target, static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy),
                   static_cast<std::int16_t>(r));
    return {};
}

class Eating : public ::testing::TestWithParam<Eater> {};

TEST_P(Eating, PaintsTheDiscCountsForRadiiZeroToEight) {
    // A pixel is in the disc when dx² + dy² ≤ r². For r = 1 that is the centre and its four
    // neighbours (5), and for r = 2 it is 13.
    const std::int64_t expected[] = {1, 5, 13, 29, 49, 81, 113, 149, 197};
    for (std::int32_t r = 0; r <= 8; ++r) {
        SCOPED_TRACE(r);
        const Surface before(40, 40, 0);
        Surface desktop = before;
        eatWith(GetParam(), desktop, {0, kEat, nullptr}, 20, 20, r);
        EXPECT_EQ(countDifferences(before, desktop), expected[r]);
    }
}

TEST_P(Eating, RadiusOneIsTheCentreAndItsFourNeighbours) {
    Surface desktop(5, 5, 0);
    eatWith(GetParam(), desktop, {0, kEat, nullptr}, 2, 2, 1);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            const bool painted = (x == 2 && y >= 1 && y <= 3) || (y == 2 && x >= 1 && x <= 3);
            EXPECT_EQ(desktop.get(x, y), painted ? kEat : 0u) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_P(Eating, TheRimIsIncluded) {
    Surface desktop(40, 40, 0);
    eatWith(GetParam(), desktop, {0, kEat, nullptr}, 20, 20, 5);
    // (23, 24) gives 3² + 4² = 25 = 5², so it is painted. (24, 24) gives 32, so it is not.
    EXPECT_EQ(desktop.get(23, 24), kEat);  // distance exactly 5
    EXPECT_EQ(desktop.get(24, 24), 0u);
    EXPECT_EQ(desktop.get(25, 20), kEat);
    EXPECT_EQ(desktop.get(20, 15), kEat);
}

TEST_P(Eating, IsCutOffAtTheEdges) {
    const struct {
        std::int32_t cx, cy, r;
        std::int64_t changed;
    } cases[] = {
        {0, 0, 3, 11},                          // only the quarter with x >= 0 and y >= 0
        {19, 19, 3, 11},                        // the bottom-right corner of a 20 x 20 surface
        {-3, 10, 3, 1},                         // the rim's point just touches the left edge
        {-4, 10, 3, 0},  {10, -100, 200, 400},  // everything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.cx << ", " << c.cy << ") r=" << c.r);
        const Surface before(20, 20, 0);
        Surface desktop = before;
        eatWith(GetParam(), desktop, {0, kEat, nullptr}, c.cx, c.cy, c.r);
        EXPECT_EQ(countDifferences(before, desktop), c.changed);
    }
}

TEST_P(Eating, ANegativeRadiusOrAnUnknownEatModePaintsNothing) {
    const Surface layer = patterned(20, 20);
    const struct {
        std::int16_t mode;
        std::int32_t r;
    } cases[] = {{0, -1}, {1, -3}, {2, 5}, {-1, 5}, {99, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " r " << c.r);
        const Surface before(20, 20, 7);
        Surface desktop = before;
        eatWith(GetParam(), desktop, {c.mode, kEat, &layer}, 10, 10, c.r);
        EXPECT_EQ(desktop, before);
    }
}

TEST_P(Eating, ImageModeCopiesTheEatenLayerAtTheSamePlace) {
    const Surface layer = patterned(30, 30, 5);
    Surface desktop(30, 30, 0);
    // Mode 1 copies the layer pixel at the same coordinates. For radius 6, the test is distance² ≤
    // 36.
    eatWith(GetParam(), desktop, {1, kEat, &layer}, 12, 17, 6);
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 30; ++x) {
            const bool inDisc = (x - 12) * (x - 12) + (y - 17) * (y - 17) <= 36;
            EXPECT_EQ(desktop.get(x, y), inDisc ? layer.get(x, y) : 0u) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_P(Eating, EatingTheSamePlaceTwiceChangesNothingMore) {
    const Surface layer = patterned(30, 30, 9);
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{1}}) {
        SCOPED_TRACE(mode);
        Surface desktop = patterned(30, 30, 1);
        // A painted pixel takes a value that depends only on its place, so a second identical eat
        // writes the same values again.
        eatWith(GetParam(), desktop, {mode, kEat, &layer}, 15, 15, 8);
        const Surface once = desktop;
        eatWith(GetParam(), desktop, {mode, kEat, &layer}, 15, 15, 8);
        EXPECT_EQ(desktop, once);
    }
}

INSTANTIATE_TEST_SUITE_P(FastAndLiteral, Eating, ::testing::Values(Eater::Fast, Eater::Literal),
                         [](const ::testing::TestParamInfo<Eater>& p) {
                             return p.param == Eater::Fast ? "Fast" : "Literal";
                         });

TEST(FastEating, MatchesTheLiteralOneAndReportsExactlyTheBoxOfWhatItWrote) {
    std::mt19937 rng(12345);
    const Surface layer = patterned(23, 17, 3);
    // Centres from -20 to 39 and -16 to 33 on a 23 x 17 surface often hang off the edges. Radii
    // run from -2 to 21, and mode 2 is unknown.
    for (int i = 0; i < 3000; ++i) {
        const std::int32_t cx = static_cast<std::int32_t>(rng() % 60) - 20;
        const std::int32_t cy = static_cast<std::int32_t>(rng() % 50) - 16;
        const std::int32_t r = static_cast<std::int32_t>(rng() % 24) - 2;
        const auto mode = static_cast<std::int16_t>(rng() % 3);
        SCOPED_TRACE(::testing::Message() << "(" << cx << ", " << cy << ") r=" << r << " mode " << mode);
        const Surface before = patterned(23, 17, 11);
        Surface fast = before;
        Surface literal = before;
        const EatTarget target{mode, kEat, &layer};
        const Rect box = eatDisc(fast, target, cx, cy, r);
        reference::eat(literal, target, static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy),
                       static_cast<std::int16_t>(r));
        ASSERT_EQ(fast, literal);

        // The box: every pixel of the disc inside the surface, and nothing more.
        Rect written;
        for (std::int32_t y = 0; y < before.height(); ++y) {
            for (std::int32_t x = 0; x < before.width(); ++x) {
                const std::int64_t dx = x - cx, dy = y - cy;
                // For an unknown mode or a negative radius nothing qualifies, so written stays a
                // default Rect and the fast box must equal it.
                if ((mode == 0 || mode == 1) && r >= 0 && dx * dx + dy * dy <= std::int64_t{r} * r) {
                    written = unite(written, {x, y, 1, 1});
                }
            }
        }
        ASSERT_EQ(box, written);
    }
}

TEST(FastEating, HandlesCentresAndRadiiAtTheSixteenBitLimits) {
    Surface desktop(8, 8, 0);
    EXPECT_EQ(eatDisc(desktop, {0, kEat, nullptr}, 4, 4, 32767), (Rect{0, 0, 8, 8}));
    EXPECT_EQ(desktop, Surface(8, 8, kEat));
    Surface corner(8, 8, 0);
    // From (32767, 32767) the nearest pixel (7, 7) is about 46,000 pixels away, beyond the radius,
    // so nothing is painted and the box stays empty.
    EXPECT_EQ(eatDisc(corner, {0, kEat, nullptr}, 32767, 32767, 32767), Rect{});
    EXPECT_EQ(corner, Surface(8, 8, 0));
    Surface other(8, 8, 0);
    EXPECT_TRUE(eatDisc(other, {0, kEat, nullptr}, -32768, 32767, 8).empty());
    EXPECT_EQ(other, Surface(8, 8, 0));
}

TEST(DiscHalfWidth, IsTheLargestOffsetInsideTheRim) {
    // discHalfWidth(r, dy) is the largest dx with dx² + dy² ≤ r², or -1 when none exists. For
    // example, 5² - 4² = 9 gives 3, and 1000² - 600² = 640000 gives 800.
    EXPECT_EQ(discHalfWidth(5, 4), 3);
    EXPECT_EQ(discHalfWidth(5, -4), 3);
    EXPECT_EQ(discHalfWidth(5, 5), 0);
    EXPECT_EQ(discHalfWidth(5, 6), -1);
    EXPECT_EQ(discHalfWidth(-1, 0), -1);
    EXPECT_EQ(discHalfWidth(1000, 600), 800);
    EXPECT_EQ(discHalfWidth(32767, 32767), 0);
    EXPECT_EQ(discHalfWidth(32767, 0), 32767);
}

}  // namespace
}  // namespace nib
