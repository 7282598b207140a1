#include "screen/ending_rules.hpp"

#include <gtest/gtest.h>

namespace nib {
namespace {

struct Move {
    float x, y;
    bool closes;
    std::int32_t movesAfter;
};

void play(EndingRules& rules, const std::vector<Move>& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "event " << i << " at (" << moves[i].x << ", " << moves[i].y << ")");
        EXPECT_EQ(rules.mouseMove(moves[i].x, moves[i].y), moves[i].closes);
        EXPECT_EQ(rules.mouseMoves(), moves[i].movesAfter);
    }
}

TEST(EndingRules, EveryKeyAndEveryClickAsksToClose) {
    EndingRules rules;
    EXPECT_TRUE(rules.keyDown());
    EXPECT_TRUE(rules.click());
    EXPECT_EQ(rules.mouseMoves(), 0);
}

TEST(EndingRules, TheSixthCountedMovementAwayFromTheRememberedPositionCloses) {
    EndingRules rules;
    play(rules, {
                    {300, 200, false, 0},  // remembered
                    {301, 200, false, 1},
                    {300, 201, false, 2},
                    {299, 200, false, 3},
                    {300, 200, false, 3},  // back at the remembered position: ignored
                    {302, 200, false, 4},
                    {303, 200, false, 5},
                    {304, 200, true, 5},
                });
    EXPECT_EQ(rules.mouseX(), 300);
    EXPECT_EQ(rules.mouseY(), 200);
}

TEST(EndingRules, AfterARefusedCloseTheNextMovementAsksAgainAndTheRememberedSpotStillDoesNot) {
    EndingRules rules;
    play(rules, {{10, 10, false, 0},
                 {11, 10, false, 1},
                 {12, 10, false, 2},
                 {13, 10, false, 3},
                 {14, 10, false, 4},
                 {15, 10, false, 5},
                 {16, 10, true, 5}});
    play(rules, {{10, 10, false, 5}, {17, 10, true, 5}, {17, 10, true, 5}});
    EXPECT_TRUE(rules.click());
}

TEST(EndingRules, APointerAtTheTopLeftPixelIsNotRememberedAndTheNextPositionIs) {
    EndingRules rules;
    play(rules, {
                    {0, 0, false, 0},
                    {0, 0, false, 0},
                    {1, 0, false, 0},  // becomes the remembered position, not counted
                    {2, 0, false, 1},
                    {0, 0, false, 2},  // (0, 0) is now an ordinary other position
                });
    EXPECT_EQ(rules.mouseX(), 1);
    EXPECT_EQ(rules.mouseY(), 0);
}

TEST(EndingRules, RemembersTheRoundedPositionAndComparesTheExactOne) {
    EndingRules rules;
    // 100.5 rounds to even (100), 7.5 to 8. A pointer resting there (a compositor gives
    // fractions) is not moving; the rounded position is another one, and so is a quarter pixel
    // away.
    play(rules, {{100.5f, 7.5f, false, 0},
                 {100.5f, 7.5f, false, 0},
                 {100.0f, 8.0f, false, 1},
                 {100.25f, 8.0f, false, 2},
                 {100.5f, 7.5f, false, 2}});
    EXPECT_EQ(rules.mouseX(), 100);
    EXPECT_EQ(rules.mouseY(), 8);
}

// A pointer resting at a fraction of a pixel: the sixth movement ends the saver, not the fifth.
TEST(EndingRules, APointerRestingAtAFractionEndsOnTheSixthMovement) {
    EndingRules rules;
    play(rules, {{7.5f, 3.5f, false, 0},
                 {8.5f, 3.5f, false, 1},
                 {9.5f, 3.5f, false, 2},
                 {10.5f, 3.5f, false, 3},
                 {11.5f, 3.5f, false, 4},
                 {12.5f, 3.5f, false, 5},
                 {13.5f, 3.5f, true, 5}});
}

TEST(EndingRules, EveryTurnOfAWheelAsksToClose) {
    EndingRules rules;
    EXPECT_TRUE(rules.wheel());
    EXPECT_TRUE(rules.wheel());
    EXPECT_EQ(rules.mouseMoves(), 0);
}

TEST(EndingRules, APositionBeyondSixteenBitsIsHeldAtTheLimitInsteadOfOverflowing) {
    EndingRules rules;
    EXPECT_FALSE(rules.mouseMove(40000.0f, -40000.0f));
    EXPECT_EQ(rules.mouseX(), 32767);
    EXPECT_EQ(rules.mouseY(), -32768);
    // Resting there is no movement; the limit itself is another position.
    EXPECT_FALSE(rules.mouseMove(40000.0f, -40000.0f));
    EXPECT_EQ(rules.mouseMoves(), 0);
    EXPECT_FALSE(rules.mouseMove(32767.0f, -32768.0f));
    EXPECT_EQ(rules.mouseMoves(), 1);
}

}  // namespace
}  // namespace nib
