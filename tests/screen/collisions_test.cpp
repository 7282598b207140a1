/*
 * Tests that check how nibblers are turned away from neighbours that touch them. Most cases run
 * twice through a parameterised suite: once on a fresh grid-based CollisionAvoider and once on the
 * all-pairs reference::avoidCollisions, and both must give the same headings. A random-crowd test
 * then runs the two passes side by side on large crowds, using one avoider for two passes in a
 * row. Small direct checks of collisionTurn tie the single-pair rule to the same cases.
 */
#include "screen/collisions.hpp"

#include <gtest/gtest.h>

#include <random>

#include "reference/reference_screen.hpp"

namespace nib {
namespace {

// Builds a 48 x 48 sprite with only position, current heading index (curNAng), heading count
// (nAng) and radius (minDist) set. Every other Sprite field keeps its default.
Sprite nibbler(std::int16_t left, std::int16_t top, std::int16_t heading, std::int16_t minDist = 10,
               std::int16_t headings = 16) {
    Sprite s;
    s.left = left;
    s.top = top;
    s.curNAng = heading;
    s.nAng = headings;
    s.minDist = minDist;
    s.Width = 48;
    s.Height = 48;
    return s;
}

enum class Pass { Grid, AllPairs };

// Each grid call makes a new CollisionAvoider, so the parameterised tests never carry tables or
// grids from one call to the next.
void avoid(Pass pass, std::vector<Sprite>& nibblers) {
    if (pass == Pass::Grid) {
        CollisionAvoider avoider;
        avoider.avoidCollisions(nibblers);
    } else {
        reference::avoidCollisions(nibblers);
    }
}

class Collisions : public ::testing::TestWithParam<Pass> {};

struct PairCase {
    const char* what;
    std::int16_t dx, dy;  // from nibbler 0 to nibbler 1, y up the screen
    std::int16_t heading;
    std::int16_t radius;
    std::int16_t expected;  // nibbler 0's heading afterwards
};

TEST_P(Collisions, TurnsANibblerAwayFromANeighbourInFrontOfIt) {
    // Headings count 16 steps with 0 facing up the screen. A left turn adds one step and a right
    // turn takes one off with wrap-around, so 0 turned right is 15. With both radii 10, a gap of
    // 19 turns the nibbler and a gap of 20 does not, so contact needs a distance below 20.
    const PairCase cases[] = {
        {"19 pixels apart is contact", 0, 19, 0, 10, 1},
        {"20 pixels apart is not", 0, 20, 0, 10, 0},
        {"radii of 0 never touch", 0, 1, 0, 0, 0},
        {"ahead: turn left", 0, 5, 0, 10, 1},
        {"ahead and right: turn left", 5, 5, 0, 10, 1},
        {"ahead and left: turn right", -5, 5, 0, 10, 15},
        {"behind: no turn", 0, -5, 0, 10, 0},
        {"behind and right: no turn", 5, -5, 0, 10, 0},
        {"abeam right: just behind, no turn", 5, 0, 0, 10, 0},
        {"abeam left: just ahead-left, turn right", -5, 0, 0, 10, 15},
        {"dead ahead heading left", -5, 0, 4, 10, 5},
        {"dead ahead heading down", 0, -5, 8, 10, 9},
        {"dead ahead heading right", 5, 0, 12, 10, 13},
        {"same place, heading at a quarter: left", 0, 0, 4, 10, 5},
        {"same place, heading up: left", 0, 0, 0, 10, 1},
        {"same place, heading at three quarters: right", 0, 0, 12, 10, 11},
        {"same place, heading down: no turn", 0, 0, 8, 10, 8},
        {"same place, between: no turn", 0, 0, 5, 10, 5},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The neighbour sits at 100 - dy because screen y grows downward while dy counts up. Its
        // heading of 8 faces down, and only nibbler 0's heading is checked.
        std::vector<Sprite> n{
            nibbler(100, 100, c.heading, c.radius),
            nibbler(static_cast<std::int16_t>(100 + c.dx), static_cast<std::int16_t>(100 - c.dy), 8, c.radius)};
        avoid(GetParam(), n);
        EXPECT_EQ(n[0].curNAng, c.expected);
    }
}

TEST_P(Collisions, TwoNibblersMeetingHeadOnBothTurnTheirOwnLeft) {
    // Nibbler 1 is 10 pixels above nibbler 0 and faces it. Each ends one step past its start (0 to
    // 1, 8 to 9), which is its own left.
    std::vector<Sprite> n{nibbler(100, 100, 0), nibbler(100, 90, 8)};
    avoid(GetParam(), n);
    EXPECT_EQ(n[0].curNAng, 1);
    EXPECT_EQ(n[1].curNAng, 9);
}

TEST_P(Collisions, ANibblerTurnsOncePerNeighbourAheadSeeingItsNewHeadingEachTime) {
    // Three neighbours straight ahead, close together: each one still lies ahead after the
    // turns before it, so the nibbler turns left three times.
    std::vector<Sprite> n{nibbler(100, 100, 0), nibbler(100, 95, 8), nibbler(101, 94, 8), nibbler(99, 96, 8)};
    avoid(GetParam(), n);
    EXPECT_EQ(n[0].curNAng, 3);

    // With 32 headings each turn is two steps.
    std::vector<Sprite> wide{nibbler(100, 100, 0, 10, 32), nibbler(100, 95, 16, 10, 32), nibbler(101, 94, 16, 10, 32)};
    avoid(GetParam(), wide);
    EXPECT_EQ(wide[0].curNAng, 4);
}

TEST_P(Collisions, ASingleNibblerOrFarNeighboursChangeNothing) {
    std::vector<Sprite> one{nibbler(10, 10, 3)};
    avoid(GetParam(), one);
    EXPECT_EQ(one[0].curNAng, 3);
    // Radii of 25 never reach across gaps of 700 or 1000 pixels, so all three headings stay as
    // they were.
    std::vector<Sprite> apart{nibbler(0, 0, 0, 25), nibbler(1000, 0, 8, 25), nibbler(0, 700, 4, 25)};
    avoid(GetParam(), apart);
    EXPECT_EQ(apart[0].curNAng, 0);
    EXPECT_EQ(apart[1].curNAng, 8);
    EXPECT_EQ(apart[2].curNAng, 4);
}

// The name generator gives readable suffixes, such as Grid or AllPairs, to each instantiated test.
INSTANTIATE_TEST_SUITE_P(GridAndAllPairs, Collisions, ::testing::Values(Pass::Grid, Pass::AllPairs),
                         [](const ::testing::TestParamInfo<Pass>& p) {
                             return p.param == Pass::Grid ? "Grid" : "AllPairs";
                         });

// Crowds where the order of the turns matters: the grid pass must give the all-pairs headings.
TEST(GridCollisions, GiveTheHeadingsOfTheAllPairsPassOnRandomCrowds) {
    struct Crowd {
        const char* what;
        int count;
        int spread;  // positions within spread x spread pixels
        int minRadius, maxRadius;
        std::int16_t headings;
    };
    const Crowd crowds[] = {
        {"dense, 16 headings", 300, 120, 5, 30, 16},
        {"one radius for all, 16 headings", 300, 150, 25, 25, 16},
        {"one radius for all, 32 headings", 300, 150, 12, 12, 32},
        {"one radius for all, many headings", 150, 150, 9, 9, 100},
        {"radii too wide for maps per offset, 16 headings", 200, 600, 20, 100, 16},
        {"radii too wide for maps per offset, 32 headings", 200, 600, 20, 100, 32},
        {"sparse, 32 headings", 400, 900, 10, 25, 32},
        {"mixed radii with zero and negative ones", 300, 200, -20, 40, 12},
        {"odd heading count", 200, 150, 3, 15, 7},
        {"many headings", 150, 150, 5, 20, 100},
        {"more headings than the turn table holds", 150, 150, 5, 20, 300},
        {"radii beyond the turn table", 120, 2000, 100, 400, 16},
        {"far apart corners", 60, 30000, 1, 3000, 16},
        {"cells too wide for 16-bit offsets", 40, 60000, 5000, 12000, 16},
        {"radii too large for 16-bit sums", 40, 60000, 15000, 20000, 16},
    };
    // A fixed seed makes every crowd, and any failure, the same from run to run.
    std::mt19937 rng(2024);
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 5; ++round) {
            std::vector<Sprite> crowd;
            for (int i = 0; i < c.count; ++i) {
                // Coordinates fall in [-spread/2, spread/2), so negative positions occur. For
                // example, a spread of 120 gives -60 to 59.
                const auto x =
                    static_cast<std::int16_t>(static_cast<int>(rng() % static_cast<unsigned>(c.spread)) - c.spread / 2);
                const auto y =
                    static_cast<std::int16_t>(static_cast<int>(rng() % static_cast<unsigned>(c.spread)) - c.spread / 2);
                // The radius is uniform in [minRadius, maxRadius] inclusive. This can be zero or
                // negative for the mixed case, and in the last rows it reaches values whose sums
                // leave the 16-bit range.
                const auto r = static_cast<std::int16_t>(
                    c.minRadius + static_cast<int>(rng() % static_cast<unsigned>(c.maxRadius - c.minRadius + 1)));
                const auto h = static_cast<std::int16_t>(rng() % static_cast<unsigned>(c.headings));
                crowd.push_back(nibbler(x, y, h, r, c.headings));
            }
            // Both passes start from identical copies. After the first pass, each second pass
            // starts from the headings that its own first pass produced.
            std::vector<Sprite> grid = crowd;
            std::vector<Sprite> allPairs = crowd;
            CollisionAvoider avoider;
            // The same avoider twice: tables and grids kept between passes must not go stale.
            for (int pass = 0; pass < 2; ++pass) {
                avoider.avoidCollisions(grid);
                reference::avoidCollisions(allPairs);
                for (std::size_t i = 0; i < crowd.size(); ++i) {
                    // ASSERT stops at the first mismatch. The message names the nibbler and the
                    // pass.
                    ASSERT_EQ(grid[i].curNAng, allPairs[i].curNAng) << "nibbler " << i << " pass " << pass;
                }
            }
        }
    }
}

// With heading 0 of 16, these four (dx, dy) calls give the same answers as the abeam and
// ahead/behind pair cases above.
TEST(CollisionTurn, IsTheTurnOfTheAllPairsFormula) {
    // Abeam with these constants: right gives phi just above 0.25, left just above 0.75.
    EXPECT_EQ(collisionTurn(5, 0, 0, 16), CollisionTurn::None);
    EXPECT_EQ(collisionTurn(-5, 0, 0, 16), CollisionTurn::Right);
    EXPECT_EQ(collisionTurn(0, 5, 0, 16), CollisionTurn::Left);
    EXPECT_EQ(collisionTurn(0, -5, 0, 16), CollisionTurn::None);
}

}  // namespace
}  // namespace nib
