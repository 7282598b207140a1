// Moving, turning, animating and the edge rule of one nibbler.
#include <gtest/gtest.h>

#include <string>

#include "engine/sprite.hpp"
#include "engine_fakes.hpp"

namespace nib {
namespace {

using testing::RecordingHost;
using testing::ScriptedRandom;
using testing::scriptedSprite;
using testing::SpriteShape;

// Each test builds its nibblers through make(), so all share one 640 x 480 recording host and one
// scripted random source; the tests rely on a fresh nibbler standing at left 100, top 200 with
// heading 0.
class SpriteMotion : public ::testing::Test {
protected:
    // nAng is the number of headings in a full turn and nHor the number of animation frames; the
    // other shape fields keep scriptedSprite's values.
    Sprite make(std::int16_t nAng = 16, std::int16_t nHor = 3) {
        SpriteShape shape;
        shape.nAng = nAng;
        shape.nHor = nHor;
        return scriptedSprite(host, random, shape);
    }

    RecordingHost host{640, 480};
    ScriptedRandom random;
};

// With 16 headings, heading 0 points up, and each step goes a sixteenth of a turn toward the left,
// so 4 is left, 8 is down and 12 is right; the y axis grows downward.
TEST_F(SpriteMotion, MoveForwardFollowsTheFourMainHeadings) {
    const struct {
        std::int16_t heading;
        double n;
        std::int16_t left, top;
    } cases[] = {
        {0, 3, 100, 197},   // up
        {4, 3, 97, 200},    // left
        {8, 3, 100, 203},   // down
        {12, 3, 103, 200},  // right
        {2, 4, 97, 197},    // up-left: 4 cos 45deg = 2.83 on each axis
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading));
        Sprite s = make();
        s.curNAng = c.heading;
        // The heading is only read here: a move never turns the nibbler.
        s.moveForward(c.n);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(s.curNAng, c.heading);
    }
}

// Heading 0 moves only top, by -2.5, and each axis is rounded half to even, so 97.5 becomes 98,
// 98.5 becomes 98 and 99.5 becomes 100.
TEST_F(SpriteMotion, MoveForwardRoundsEachAxisTiesToEven) {
    const struct {
        std::int16_t top;
        std::int16_t expected;
    } cases[] = {
        {100, 98},   // 97.5
        {101, 98},   // 98.5
        {102, 100},  // 99.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        Sprite s = make();
        s.top = c.top;
        s.moveForward(2.5);
        EXPECT_EQ(s.top, c.expected);
        EXPECT_EQ(s.left, 100);
    }
}

// Along any heading, neither axis moves by more than 0.49, which rounds to 0.
TEST_F(SpriteMotion, MoveShorterThanHalfAPixelChangesNeitherCoordinate) {
    for (std::int16_t heading = 0; heading < 16; ++heading) {
        SCOPED_TRACE(heading);
        Sprite s = make();
        s.curNAng = heading;
        s.moveForward(0.49);
        EXPECT_EQ(s.left, 100);
        EXPECT_EQ(s.top, 200);
    }
}

// turnLeft and turnRight step by nAng / 16 in integer division, but at least 1 (31 gives 1, 48
// gives 3, 4 gives 1); turn(n) steps by exactly n; every result is reduced into 0 to nAng - 1, so
// 3 - 37 = -34 becomes 14.
TEST_F(SpriteMotion, TurningWrapsAroundTheFullTurn) {
    enum Op { Left, Right, Turn };
    const struct {
        std::int16_t nAng, from;
        Op op;
        std::int16_t n, to;
    } cases[] = {
        {16, 15, Left, 0, 0},   {16, 0, Right, 0, 15}, {16, 7, Left, 0, 8},  {16, 7, Right, 0, 6}, {32, 31, Left, 0, 1},
        {32, 0, Right, 0, 30},  {32, 10, Left, 0, 12}, {31, 30, Left, 0, 0}, {48, 46, Left, 0, 1}, {4, 3, Left, 0, 0},
        {3, 0, Right, 0, 2},    {16, 0, Turn, -1, 15}, {16, 5, Turn, 0, 5},  {16, 15, Turn, 1, 0}, {16, 3, Turn, 34, 5},
        {16, 3, Turn, -37, 14}, {32, 0, Turn, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nAng) + " headings from " + std::to_string(c.from) + " op " +
                     std::to_string(c.op) + " n " + std::to_string(c.n));
        Sprite s = make(c.nAng);
        s.curNAng = c.from;
        if (c.op == Left) s.turnLeft();
        if (c.op == Right) s.turnRight();
        if (c.op == Turn) s.turn(c.n);
        EXPECT_EQ(s.curNAng, c.to);
    }
}

// The sums pass 32767 (32766 + 2047 = 34813), so the wrap must be computed in a type wider than
// int16_t: 34813 - 32767 = 2046.
TEST_F(SpriteMotion, TurningNearTheLargestHeadingCountDoesNotOverflow) {
    Sprite s = make(16);
    s.nAng = 32767;  // a public member; createSprite itself would cap the count
    s.curNAng = 32766;
    s.turnLeft();  // step 2047
    EXPECT_EQ(s.curNAng, 2046);
    s.turnRight();
    EXPECT_EQ(s.curNAng, 32766);
    // A turn by the full count lands back on the same heading.
    s.turn(32767);
    EXPECT_EQ(s.curNAng, 32766);
}

// curNHor bounces between 0 and nHor - 1 and reverses at each end, so no end frame is shown twice
// in a row; up tells the direction of the next step and flips at an end.
TEST_F(SpriteMotion, AnimationPlaysForwardAndBackWithoutRepeatingTheEnds) {
    const struct {
        std::int16_t nHor, from;
        bool up;
        std::vector<std::int16_t> frames;
        bool upAfter;
    } cases[] = {
        {1, 0, true, {0, 0, 0}, true},
        {2, 0, true, {1, 0, 1, 0, 1}, true},
        {3, 0, true, {1, 2, 1, 0, 1, 2, 1}, false},
        {3, 2, true, {1}, false},
        {4, 0, true, {1, 2, 3, 2, 1, 0, 1}, true},
        {0, 0, true, {0, 0}, true},  // a strip too flat for one frame plays as one frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nHor) + " frames from " + std::to_string(c.from));
        Sprite s = make(16, c.nHor);
        s.curNHor = c.from;
        s.up = c.up;
        std::vector<std::int16_t> shown;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            s.nextImage();
            shown.push_back(s.curNHor);
        }
        EXPECT_EQ(shown, c.frames);
        EXPECT_EQ(s.up, c.upAfter);
    }
}

// A nibbler counts as off screen only once its whole 32-pixel frame is past an edge; -32 and 640
// still touch the screen. Off the left edge it faces rounded(0.75 nAng), right; off the right
// edge, rounded(0.25 nAng), left. Ties go to even: 7.5 becomes 8 and 1.5 becomes 2.
TEST_F(SpriteMotion, EdgeRuleTurnsAWhollyOffScreenNibblerBack) {
    // Frame 32 x 32 on a 640 x 480 screen; the heading before the rule is 1.
    const struct {
        const char* what;
        std::int16_t nAng, left, top, heading;
    } cases[] = {
        {"beyond left, 10 headings (7.5 to even)", 10, -33, 200, 8},
        {"beyond left, 14 headings (10.5 to even)", 14, -33, 200, 10},
        {"beyond left, 16 headings", 16, -33, 200, 12},
        {"beyond right, 6 headings (1.5 to even)", 6, 641, 200, 2},
        {"beyond right, 16 headings", 16, 641, 200, 4},
        {"beyond top, 16 headings", 16, 100, -33, 8},
        {"beyond bottom, 16 headings", 16, 100, 481, 0},
        {"touching left edge from outside", 16, -32, 200, 1},
        {"touching right edge from outside", 16, 640, 200, 1},
        {"touching top edge from outside", 16, 100, -32, 1},
        {"touching bottom edge from outside", 16, 100, 480, 1},
        {"on screen", 16, 300, 200, 1},
        {"beyond left and top: down wins", 16, -33, -33, 8},
        {"beyond left and bottom: up wins", 16, -33, 481, 0},
        {"beyond right and top: down wins", 16, 641, -33, 8},
        {"beyond right and bottom: up wins", 16, 641, 481, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s = make(c.nAng);
        s.left = c.left;
        s.top = c.top;
        s.curNAng = 1;
        // The rule sets only the heading; the position stays as it was. When it is off in both
        // directions, the vertical choice wins: down (nAng / 2) above the top, up (0) below the
        // bottom.
        s.dontWalkOffScreen();
        EXPECT_EQ(s.curNAng, c.heading);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.top, c.top);
    }
}

// For every count from 3 to 64, whatever rounding gives at each of the four sides must still be a
// valid heading.
TEST_F(SpriteMotion, EdgeRuleHeadingsAlwaysHaveAFrameSet) {
    const struct { std::int16_t left, top; } corners[] = {{-100, 200}, {700, 200}, {100, -100}, {100, 600}};
    for (std::int16_t nAng = 3; nAng <= 64; ++nAng) {
        for (const auto& corner : corners) {
            SCOPED_TRACE(std::to_string(nAng) + " headings at " + std::to_string(corner.left) + "," +
                         std::to_string(corner.top));
            Sprite s = make(nAng);
            s.left = corner.left;
            s.top = corner.top;
            s.dontWalkOffScreen();
            EXPECT_GE(s.curNAng, 0);
            EXPECT_LT(s.curNAng, nAng);
        }
    }
}

// usableAngles raises any count below 3 to 4 and caps counts at 360; make() goes through the same
// correction, and every later turn or edge heading stays below the corrected count.
TEST_F(SpriteMotion, HeadingCountsOutsideTheUsableRangeAreBroughtIntoIt) {
    const struct {
        std::int16_t given, used;
    } cases[] = {
        {-5, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 3}, {4, 4}, {16, 16}, {40, 40}, {360, 360}, {361, 360}, {32767, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(usableAngles(c.given), c.used);
        Sprite s = make(c.given);
        EXPECT_EQ(s.nAng, c.used);
        s.left = -100;  // beyond the left edge: heading rounded(0.75 nAng)
        s.dontWalkOffScreen();
        EXPECT_LT(s.curNAng, s.nAng);
        s.moveForward(4);
        s.turnLeft();
        s.turn(-1);
        EXPECT_LT(s.curNAng, s.nAng);
    }
}

TEST_F(SpriteMotion, CreateSpriteSetsTheGivenShapeAndStartsAnimatingForward) {
    random.push({testing::drawForPercent(1), 0.99, 0.5, 0.99});
    // The arguments are left, top, width, height, nAng, nHor, nVer, mouthDist and minDist. The
    // start frames and the heading come from the random draws, so the scripted values set them.
    const Sprite s = Sprite::createSprite(SpriteContext{&host, &random, 50}, -40, 17, 40, 30, 16, 3, 1, 12, 22);
    EXPECT_EQ(s.left, -40);
    EXPECT_EQ(s.top, 17);
    EXPECT_EQ(s.Width, 40);
    EXPECT_EQ(s.Height, 30);
    EXPECT_EQ(s.nAng, 16);
    EXPECT_EQ(s.nHor, 3);
    EXPECT_EQ(s.nVer, 1);
    EXPECT_EQ(s.mouthDist, 12);
    EXPECT_EQ(s.minDist, 22);
    EXPECT_EQ(s.currentAction, kWalk);
    EXPECT_TRUE(s.up);
    // 16 x 0.99 = 15.84, which floors to 15; likewise 3 x 0.5 = 1.5 floors to 1. The four scripted
    // draws are all used up, and nothing is eaten.
    EXPECT_EQ(s.curNAng, 15);  // floor(16 * 0.99)
    EXPECT_EQ(s.curNHor, 1);   // floor(3 * 0.5)
    EXPECT_EQ(s.curNVer, 0);   // one row: always 0
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_TRUE(host.eaten.empty());
}

// A copy keeps its own position and heading but points at the same host and random source as the
// original.
TEST_F(SpriteMotion, SpritesCopyAsIndependentValues) {
    Sprite a = make();
    Sprite b = a;
    b.turnLeft();
    b.moveForward(4);
    EXPECT_EQ(a.curNAng, 0);
    EXPECT_EQ(a.top, 200);
    EXPECT_EQ(b.curNAng, 1);
    EXPECT_EQ(b.context().host, a.context().host);
    EXPECT_EQ(b.context().random, a.context().random);
}

}  // namespace
}  // namespace nib
