// Actions, hunger, and the random choices that drive a nibbler.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "engine/sprite.hpp"
#include "engine_fakes.hpp"

namespace nib {
namespace {

using testing::CountingRandom;
using testing::drawForChance;
using testing::drawForPercent;
using testing::RecordingHost;
using testing::ScriptedRandom;
using testing::scriptedSprite;
using testing::SpriteShape;

using Table = std::array<std::int16_t, 4>;

// Every row follows one rounding. Wander is 65 − hunger/2 and eat gets 80 minus wander, so hunger
// 5 gives 62.5, rounded to the even 62, and eat 18. The eat keep chance is 89 + hunger/10, so
// hunger 15 gives 90.5, rounded to the even 90. Walk and turn-in-place stay at 10, with keep
// chances of 80 and 95.
TEST(BehaviourTables, FollowTheHungerWithTiesToEven) {
    const struct {
        std::int16_t hunger;
        Table action, keep;
    } cases[] = {
        {0, {10, 65, 15, 10}, {80, 95, 89, 95}},   {5, {10, 62, 18, 10}, {80, 95, 90, 95}},
        {15, {10, 58, 22, 10}, {80, 95, 90, 95}},  {45, {10, 42, 38, 10}, {80, 95, 94, 95}},
        {50, {10, 40, 40, 10}, {80, 95, 94, 95}},  {51, {10, 40, 40, 10}, {80, 95, 94, 95}},
        {53, {10, 38, 42, 10}, {80, 95, 94, 95}},  {55, {10, 38, 42, 10}, {80, 95, 94, 95}},
        {100, {10, 15, 65, 10}, {80, 95, 99, 95}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hunger);
        const BehaviourTables t = behaviourTables(c.hunger);
        EXPECT_EQ(t.actionChance, c.action);
        EXPECT_EQ(t.keepChance, c.keep);
    }
}

// Walk and turn-in-place take a fixed 20 and eat is 80 minus the rounded wander, so no rounding
// can leave a sum of 99 or 101 for any of the 101 values.
TEST(BehaviourTables, WeightsSumToOneHundredForEveryDialogHunger) {
    for (std::int16_t h = 0; h <= 100; ++h) {
        SCOPED_TRACE(h);
        const Table w = behaviourTables(h).actionChance;
        EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 100);
    }
}

// Values outside 0 to 100 are not clamped. Hunger 130 gives wander 65 − 65 = 0 and 140 gives −5.
// Hunger −20 gives wander 75 and so eat 5. Hunger 105 gives an eat keep chance of 99.5, rounded to
// the even 100.
TEST(BehaviourTables, HandEditedHungerKeepsTheFormulas) {
    EXPECT_EQ(behaviourTables(130).actionChance[1], 0);
    EXPECT_EQ(behaviourTables(140).actionChance[1], -5);
    EXPECT_EQ(behaviourTables(105).keepChance[2], 100);
    EXPECT_EQ(behaviourTables(-20).actionChance[2], 5);
}

// scriptedSprite uses up its own creation draws, so whatever a test pushes afterwards is exactly
// what nextAction or doAction consumes.
class SpriteBehaviour : public ::testing::Test {
protected:
    Sprite make(std::int16_t hunger = 50, SpriteShape shape = {}) {
        return scriptedSprite(host, random, shape, hunger);
    }

    RecordingHost host{640, 480};
    ScriptedRandom random;
};

// At hunger 50 the running totals are 10, 50, 90 and 100, so percent 11 is the first to pass
// walk's 10 and lands on wander. At hunger 140 wander is −5, so after walk the total drops to 5,
// and only eat's total of 90 reaches 11.
TEST_F(SpriteBehaviour, ChoiceDrawPicksTheFirstActionWhoseRunningTotalReachesIt) {
    const struct {
        std::int16_t hunger;
        int p;
        std::int16_t action;
    } cases[] = {
        {50, 1, kWalk},  {50, 10, kWalk},        {50, 11, kWander},       {50, 50, kWander}, {50, 51, kEat},
        {50, 90, kEat},  {50, 91, kTurnInPlace}, {50, 100, kTurnInPlace}, {0, 75, kWander},  {0, 76, kEat},
        {0, 90, kEat},   {0, 91, kTurnInPlace},  {100, 25, kWander},      {100, 26, kEat},   {100, 90, kEat},
        {140, 11, kEat},  // a negative wander weight is never chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hunger " + std::to_string(c.hunger) + " p " + std::to_string(c.p));
        Sprite s = make(c.hunger);
        s.currentAction = kWalk;
        random.push({drawForPercent(81), drawForPercent(c.p)});  // 81 > keepChance(walk)
        s.nextAction();
        EXPECT_EQ(s.currentAction, c.action);
        EXPECT_EQ(random.remaining(), 0u);
    }
}

// At hunger 50 the keep chances are 80, 95, 94 and 95. A keep draw equal to the chance keeps the
// action using one draw; a draw one above it ends the action and takes a second, choice draw.
TEST_F(SpriteBehaviour, KeepDrawAtTheKeepChanceKeepsTheAction) {
    const struct {
        std::int16_t action;
        int keepP;
        bool kept;
    } cases[] = {
        {kWalk, 80, true}, {kWalk, 81, false}, {kWander, 95, true},      {kWander, 96, false},
        {kEat, 94, true},  {kEat, 95, false},  {kTurnInPlace, 95, true}, {kTurnInPlace, 96, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action) + " keep draw " + std::to_string(c.keepP));
        Sprite s = make(50);
        s.currentAction = c.action;
        random.push({drawForPercent(c.keepP)});
        if (!c.kept) random.push({drawForPercent(95)});  // the choice draw: turn in place
        s.nextAction();
        EXPECT_EQ(s.currentAction, c.kept ? c.action : std::int16_t{kTurnInPlace});
        EXPECT_EQ(random.remaining(), 0u);
    }
}

// Percent 100 is above every keep chance, and 60 falls in eat's band of 51 to 90 at hunger 50, so
// eat ends and is then chosen again.
TEST_F(SpriteBehaviour, ChoiceMayPickTheActionThatJustEnded) {
    Sprite s = make(50);
    s.currentAction = kEat;
    random.push({drawForPercent(100), drawForPercent(60)});
    s.nextAction();
    EXPECT_EQ(s.currentAction, kEat);
}

TEST_F(SpriteBehaviour, InitChoosesTheFirstActionThenHeadingFrameAndRow) {
    const struct {
        std::vector<double> draws;
        std::int16_t action, heading, frame, row;
    } cases[] = {
        {{drawForPercent(80), 0.5, 0.7, 0.4}, kWalk, 8, 2, 0},
        {{drawForPercent(81), drawForPercent(56), 0.0, 0.99, 0.5}, kEat, 0, 2, 1},
        {{drawForPercent(100), drawForPercent(1), 0.999, 0.0, 0.0}, kWalk, 15, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draws.size());
        ScriptedRandom script;
        for (double u : c.draws) script.push({u});
        const Sprite s = Sprite::createSprite(SpriteContext{&host, &script, 50}, 0, 0, 32, 32, 16, 3, 2, 10, 20);
        EXPECT_EQ(s.currentAction, c.action);
        EXPECT_EQ(s.curNAng, c.heading);
        EXPECT_EQ(s.curNHor, c.frame);
        EXPECT_EQ(s.curNVer, c.row);
        EXPECT_EQ(script.remaining(), 0u);
    }
}

// init takes the same four draws as creation, but it keeps the left and top that the test set.
TEST_F(SpriteBehaviour, InitAgainRedrawsButLeavesThePositionAlone) {
    Sprite s = make(50);
    s.left = 33;
    s.top = 44;
    random.push({drawForPercent(1), 0.3, 0.4, 0.0});
    s.init();
    EXPECT_EQ(s.left, 33);
    EXPECT_EQ(s.top, 44);
    EXPECT_EQ(s.curNAng, 4);  // floor(16 * 0.3)
    EXPECT_EQ(s.curNHor, 1);  // floor(3 * 0.4)
}

TEST_F(SpriteBehaviour, EatingEatsInFrontOfTheMouthBeforeMoving) {
    // 32 x 32 at (100, 200), mouth 10 pixels from the centre (116, 216).
    const struct {
        std::int16_t heading;
        double radiusDraw;
        RecordingHost::Eaten eaten;
        std::int16_t left, top;
    } cases[] = {
        {0, 0.0, {116, 206, 1}, 100, 198},   // moves 1.8 up: 198.2
        {4, 0.999, {106, 216, 8}, 98, 200},  // moves 1.8 left
        {8, 0.5, {116, 226, 5}, 100, 202},
        {12, 0.3, {126, 216, 3}, 102, 200},
    };
    // The bite radius is floor(8u) + 1, so 0.0 gives 1, 0.3 gives 3, 0.5 gives 5 and 0.999 gives
    // 8. Heading 0 faces up and each 4 of the 16 headings turn a quarter to the left, so the mouth
    // sits 10 pixels up, left, down or right of (116, 216).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        host.eaten.clear();
        Sprite s = make(50);
        s.curNAng = c.heading;
        s.currentAction = kEat;
        // radius, move 2u = 1.8, no turn (b = 20), keep.
        random.push({c.radiusDraw, 0.9, drawForChance(20), drawForPercent(1)});
        // The bite uses the mouth before the move: at heading 0 it is at y 206, from top 200, not
        // 204 from the moved top of 198.
        s.doAction();
        ASSERT_EQ(host.eaten.size(), 1u);
        EXPECT_EQ(host.eaten[0], c.eaten);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(s.curNAng, c.heading);
        EXPECT_EQ(s.curNHor, 1);  // animated
        EXPECT_EQ(s.currentAction, kEat);
        EXPECT_EQ(random.remaining(), 0u);
    }
}

TEST_F(SpriteBehaviour, EatingTurnsAtRandomMostOfTheTime) {
    const struct {
        int b;
        double turnDraw;
        std::int16_t heading;
    } cases[] = {
        {20, -1, 5},
        {21, 0.0, 4},
        {21, 0.5, 5},
        {99, 0.9, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("b " + std::to_string(c.b) + " turn draw " + std::to_string(c.turnDraw));
        Sprite s = make(50);
        s.curNAng = 5;
        s.currentAction = kEat;
        // The draw order is radius, move, turn chance, then a turn draw only when the chance is
        // above 20, and last the keep draw. The turn is floor(3u) − 1, so 0.0 turns to 4, 0.5
        // keeps 5 and 0.9 turns to 6.
        random.push({0.0, 0.0, drawForChance(c.b)});
        if (c.turnDraw >= 0) random.push({c.turnDraw});
        random.push({drawForPercent(1)});
        s.doAction();
        EXPECT_EQ(s.curNAng, c.heading);
        EXPECT_EQ(random.remaining(), 0u);
    }
}

TEST_F(SpriteBehaviour, WalkingAnimatesMovesAndKeepsToTheScreen) {
    const struct {
        const char* what;
        std::int16_t left, heading;
        double moveDraw;
        std::int16_t leftAfter, topAfter, headingAfter;
    } cases[] = {
        {"up by 4 - 2 * 0.75 = 2.5 (97.5 to even)", 100, 0, 0.75, 100, 198, 0},
        {"up by almost 4", 100, 0, 0.0, 100, 196, 0},
        {"left off the screen turns right", -31, 4, 0.75, -34, 200, 12},  // -33.5 to even
        {"left to just outside keeps its heading", -30, 4, 0.75, -32, 200, 4},
    };
    // When left drops below −Width, the heading is reversed by 8 of the 16. From −31, a move of
    // 2.5 gives −33.5, which rounds to the even −34, past −32, so heading 4 becomes 12. From −30
    // the result, −32, is not below −32, and the heading stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s = make(50);
        s.left = c.left;
        s.curNAng = c.heading;
        s.currentAction = kWalk;
        // Walking takes only the move draw and the keep draw; it has no turn chance.
        random.push({c.moveDraw, drawForPercent(1)});
        s.doAction();
        EXPECT_EQ(s.left, c.leftAfter);
        EXPECT_EQ(s.top, c.topAfter);
        EXPECT_EQ(s.curNAng, c.headingAfter);
        EXPECT_EQ(s.curNHor, 1);
        EXPECT_TRUE(host.eaten.empty());
        EXPECT_EQ(random.remaining(), 0u);
    }
}

TEST_F(SpriteBehaviour, WanderingTurnsOnlyAboveNinety) {
    const struct {
        int b;
        double turnDraw;
        std::int16_t heading;
    } cases[] = {
        {90, -1, 5},
        {91, 0.0, 4},
        {91, 0.34, 5},
        {99, 0.67, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("b " + std::to_string(c.b) + " turn draw " + std::to_string(c.turnDraw));
        Sprite s = make(50);
        s.curNAng = 5;
        s.currentAction = kWander;
        // The turn is again floor(3u) − 1, but only for a chance above 90. So 0.34 gives
        // floor(1.02) = 1 and keeps heading 5, while 0.67 gives 2 and turns to 6.
        random.push({0.5, drawForChance(c.b)});  // moves 3
        if (c.turnDraw >= 0) random.push({c.turnDraw});
        random.push({drawForPercent(1)});
        s.doAction();
        EXPECT_EQ(s.curNAng, c.heading);
        // Any change of position passes; the exact landing spot is checked only by the walking and
        // eating tests.
        EXPECT_NE(std::make_pair(s.left, s.top), std::make_pair(std::int16_t{100}, std::int16_t{200}));
        EXPECT_EQ(s.curNHor, 1);
        EXPECT_EQ(random.remaining(), 0u);
    }
}

TEST_F(SpriteBehaviour, TurningInPlaceNeverMovesNorKeepsToTheScreen) {
    const struct {
        int b;
        double sideDraw;
        std::int16_t heading, frame;
    } cases[] = {
        {80, -1, 5, 0},    // stands still
        {81, 0.49, 4, 1},  // a step to the right
        {99, 0.5, 6, 1},   // a step to the left
    };
    // A chance up to 80 stands still at frame 0 and takes no side draw. Above 80, a side draw
    // below 0.5 lowers the heading by one and 0.5 or more raises it, and the frame advances. Left
    // −200 is far past −Width, yet the edge rule never touches heading or position here.
    for (const auto& c : cases) {
        SCOPED_TRACE("b " + std::to_string(c.b));
        Sprite s = make(50);
        s.left = -200;  // wholly beyond the left edge
        s.curNAng = 5;
        s.currentAction = kTurnInPlace;
        random.push({drawForChance(c.b)});
        if (c.sideDraw >= 0) random.push({c.sideDraw});
        random.push({drawForPercent(1)});
        s.doAction();
        EXPECT_EQ(s.left, -200);
        EXPECT_EQ(s.top, 200);
        EXPECT_EQ(s.curNAng, c.heading);
        EXPECT_EQ(s.curNHor, c.frame);
        EXPECT_EQ(s.currentAction, kTurnInPlace);
        EXPECT_EQ(random.remaining(), 0u);
    }
}

// Action 7 has no keep chance, so even percent 1 ends it. Percent 30 then falls in wander's band
// of 11 to 50, and no move or frame step happens.
TEST_F(SpriteBehaviour, UnknownActionOnlyChoosesAnew) {
    Sprite s = make(50);
    s.currentAction = 7;
    random.push({drawForPercent(1), drawForPercent(30)});  // never kept, even with the lowest draw
    s.doAction();
    EXPECT_EQ(s.currentAction, kWander);
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.top, 200);
    EXPECT_EQ(s.curNHor, 0);
    EXPECT_EQ(random.remaining(), 0u);
}

// Over many seeded draws: how often each action is kept, and how a new one is chosen.
TEST(SpriteStatistics, ActionsAreKeptAndChosenByTheTables) {
    constexpr int kTrials = 250000;  // per action; every tolerance below is over 4 standard deviations
    // Each hunger gets its own seed, and together they cover both ends and the middle of the
    // tables.
    for (const std::int16_t hunger : {std::int16_t{0}, std::int16_t{50}, std::int16_t{100}}) {
        SCOPED_TRACE("hunger " + std::to_string(hunger));
        const BehaviourTables tables = behaviourTables(hunger);
        FixedClock clock(3600.0f);
        SeededRandom seeded(clock, 1234u + static_cast<std::uint64_t>(hunger));
        CountingRandom counting(seeded);
        RecordingHost host;
        Sprite s = Sprite::createSprite(SpriteContext{&host, &counting, hunger}, 0, 0, 32, 32, 16, 3, 1, 10, 20);
        int chosen = 0;
        std::array<int, 4> choices{};
        for (std::int16_t action = 0; action < 4; ++action) {
            int kept = 0;
            for (int i = 0; i < kTrials; ++i) {
                s.currentAction = action;
                counting.count = 0;
                s.nextAction();
                // A kept action takes only the keep draw; an ended one also takes the choice draw,
                // so a count of one marks a keep.
                if (counting.count == 1) {
                    ++kept;
                } else {
                    ++chosen;
                    ++choices[static_cast<std::size_t>(s.currentAction)];
                }
            }
            SCOPED_TRACE("action " + std::to_string(action));
            // With 250000 trials, a keep chance of 0.8 has a standard deviation of about 0.0008,
            // so 0.004 is five of them.
            EXPECT_NEAR(kept / double(kTrials), tables.keepChance[static_cast<std::size_t>(action)] / 100.0, 0.004);
        }
        // A choice does not depend on the action that ended, so all choices are pooled.
        for (std::size_t a = 0; a < 4; ++a) {
            SCOPED_TRACE("chosen " + std::to_string(a));
            // All choice fractions share one denominator: the ended actions counted over all four
            // loops.
            EXPECT_NEAR(choices[a] / double(chosen), tables.actionChance[a] / 100.0, 0.008);
        }
    }
}

TEST(SpriteStatistics, NewNibblersDrawHeadingAndFrameUniformly) {
    constexpr int kSprites = 48000;
    FixedClock clock(100.0f);
    SeededRandom random(clock, 99u);
    RecordingHost host;
    std::array<int, 16> headings{};
    std::array<int, 3> frames{};
    for (int i = 0; i < kSprites; ++i) {
        const Sprite s = Sprite::createSprite(SpriteContext{&host, &random, 50}, 0, 0, 32, 32, 16, 3, 1, 10, 20);
        ASSERT_GE(s.curNAng, 0);
        ASSERT_LT(s.curNAng, 16);
        ASSERT_GE(s.curNHor, 0);
        ASSERT_LT(s.curNHor, 3);
        // With nVer 1, the row is always 0.
        ASSERT_EQ(s.curNVer, 0);
        ++headings[static_cast<std::size_t>(s.curNAng)];
        ++frames[static_cast<std::size_t>(s.curNHor)];
    }
    // With 48000 sprites, a 1/16 share has a standard deviation of about 0.0011 and a 1/3 share
    // about 0.0022, so each tolerance is more than five of them.
    for (int n : headings) EXPECT_NEAR(n / double(kSprites), 1.0 / 16, 0.006);
    for (int n : frames) EXPECT_NEAR(n / double(kSprites), 1.0 / 3, 0.012);
}

// A population run tick by tick, recording everything the saver screen would see.
struct PopulationRun {
    // One entry per sprite per tick, in update order: left, top, heading, frame, action and up.
    std::vector<std::array<std::int16_t, 6>> states;
    std::vector<RecordingHost::Eaten> eaten;
    bool operator==(const PopulationRun&) const = default;
};

// Six nibblers start at left −32, just off the left edge of a 640-wide host, at tops 0 to 300 in
// steps of 60. Only the seed and the clock reading vary between calls.
PopulationRun runPopulation(std::uint64_t seed, float clockReading, int ticks) {
    FixedClock clock(clockReading);
    SeededRandom random(clock, seed);
    RecordingHost host(640, 480);
    std::vector<Sprite> nibblers;
    for (std::int16_t i = 0; i < 6; ++i) {
        nibblers.push_back(Sprite::createSprite(SpriteContext{&host, &random, 50}, static_cast<std::int16_t>(-32),
                                                static_cast<std::int16_t>(60 * i), 32, 32, 16, 3, 1, 10, 20));
    }
    PopulationRun run;
    for (int t = 0; t < ticks; ++t) {
        for (Sprite& s : nibblers) {
            s.doAction();
            run.states.push_back(
                {s.left, s.top, s.curNAng, s.curNHor, s.currentAction, static_cast<std::int16_t>(s.up)});
        }
    }
    run.eaten = host.eaten;
    return run;
}

TEST(SpriteRuns, SameSeedAndClockGiveIdenticalRuns) {
    EXPECT_EQ(runPopulation(7, 43200.5f, 400), runPopulation(7, 43200.5f, 400));
}

TEST(SpriteRuns, DifferentSeedsOrClockReadingsGiveDifferentRuns) {
    const PopulationRun base = runPopulation(7, 43200.5f, 400);
    EXPECT_NE(base, runPopulation(8, 43200.5f, 400));
    // Same seed, clock reading one second later: the run must depend on the reading as well as on
    // the seed.
    EXPECT_NE(base, runPopulation(7, 43201.5f, 400));
}

TEST(SpriteRuns, NibblersCreatedWithinOneClockReadingDiffer) {
    FixedClock clock(500.0f);
    SeededRandom random(clock, 1u);
    RecordingHost host;
    std::array<int, 16> headings{};
    // All 64 sprites share one clock reading and one source, so any difference between them comes
    // from the source's successive draws.
    for (int i = 0; i < 64; ++i) {
        const Sprite s = Sprite::createSprite(SpriteContext{&host, &random, 50}, 0, 0, 32, 32, 16, 3, 1, 10, 20);
        ++headings[static_cast<std::size_t>(s.curNAng)];
    }
    for (int n : headings) EXPECT_LT(n, 16);  // far from every nibbler facing the same way
}

TEST(SpriteRuns, LongRunStaysNearTheScreenWithValidFramesAndBites) {
    FixedClock clock(1000.0f);
    SeededRandom random(clock, 2024u);
    RecordingHost host(320, 200);
    // The kinds include a single heading, a single frame and an odd 5 headings, so the range
    // checks below also cover nAng or nHor of 1.
    const struct { std::int16_t nAng, nHor; } kinds[] = {{16, 3}, {32, 2}, {5, 1}, {1, 4}};
    std::vector<Sprite> nibblers;
    for (const auto& k : kinds) {
        nibblers.push_back(
            Sprite::createSprite(SpriteContext{&host, &random, 70}, -24, 100, 24, 24, k.nAng, k.nHor, 1, 8, 12));
    }
    // A nibbler steps at most 4 pixels past an edge before the edge rule turns it back; turning
    // in place out there can add a few more steps, never a wander away.
    constexpr int kMargin = 16;
    for (int t = 0; t < 20000; ++t) {
        for (Sprite& s : nibblers) {
            s.doAction();
            ASSERT_GE(s.left, -s.Width - kMargin);
            ASSERT_LE(s.left, host.screenWidth() + kMargin);
            ASSERT_GE(s.top, -s.Height - kMargin);
            ASSERT_LE(s.top, host.screenHeight() + kMargin);
            ASSERT_GE(s.curNAng, 0);
            ASSERT_LT(s.curNAng, s.nAng);
            ASSERT_GE(s.curNHor, 0);
            ASSERT_LT(s.curNHor, s.nHor);
            ASSERT_GE(s.currentAction, 0);
            ASSERT_LE(s.currentAction, 3);
        }
    }
    ASSERT_FALSE(host.eaten.empty());
    for (const auto& e : host.eaten) {
        // The eat radius is floor(8u) + 1, so every bite over 20000 ticks must lie between 1 and
        // 8.
        ASSERT_GE(e.r, 1);
        ASSERT_LE(e.r, 8);
    }
}

}  // namespace
}  // namespace nib
