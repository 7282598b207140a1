/*
 * Checks SeededRandom, whose draws in [0, 1) depend on both its seed and the reading of the clock
 * it is given. FixedClock lets each test set that reading. It also checks SystemClock, which
 * builds its reading from a supplied function that maps epoch seconds to local seconds after
 * midnight.
 */
#include "base/random.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace nib {
namespace {

// Collects count draws in order, so whole sequences can be compared.
std::vector<double> draws(RandomSource& random, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(random.draw());
    return out;
}

TEST(SeededRandom, SameSeedAndClockGiveTheSameSequence) {
    FixedClock clockA(3600.25f), clockB(3600.25f);
    SeededRandom a(clockA, 1234), b(clockB, 1234);
    EXPECT_EQ(draws(a, 100), draws(b, 100));
}

TEST(SeededRandom, DifferentSeedsGiveDifferentSequences) {
    FixedClock clock(100.0f);
    SeededRandom a(clock, 1), b(clock, 2);
    EXPECT_NE(draws(a, 20), draws(b, 20));
}

TEST(SeededRandom, ClockReadingTakesPartInEveryDraw) {
    FixedClock early(100.0f), late(100.5f);
    SeededRandom a(early, 7), b(late, 7);
    EXPECT_NE(draws(a, 20), draws(b, 20));
}

// Many nibblers act within one reading of the clock; their draws must still differ.
TEST(SeededRandom, UnchangedClockNeverRestartsTheSequence) {
    FixedClock clock(42.0f);
    SeededRandom random(clock, 99);
    const auto values = draws(random, 10000);
    // A set drops equal values, so equal sizes mean no value came twice.
    EXPECT_EQ(std::set<double>(values.begin(), values.end()).size(), values.size());
}

TEST(SeededRandom, DrawsLieInTheHalfOpenUnitIntervalAndSpreadOverIt) {
    FixedClock clock(0.0f);
    SeededRandom random(clock, 5);
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) {
        // The clock moves every 97 draws, so the spread is checked across changing readings. Each
        // of the ten buckets, expected to hold about 10000, must stay between 9000 and 11000.
        if (i % 97 == 0) clock.set(static_cast<float>(i) / 64.0f);
        const double u = random.draw();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ++buckets[static_cast<int>(u * 10)];
    }
    for (const int count : buckets) {
        EXPECT_GT(count, 9000);
        EXPECT_LT(count, 11000);
    }
}

TEST(SystemClock, AddsTheFractionOfTheSecondToTheShellsLocalTime) {
    // A zone one hour ahead of the epoch's: the reading lies in the hour after the epoch's time.
    const SystemClock clock([](long long second) { return static_cast<double>((second + 3600) % 86400); });
    const float s = clock.secondsSinceMidnight();
    EXPECT_GE(s, 0.0f);
    EXPECT_LT(s, 86401.0f);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The expected value is computed the same way from the current time; the 2-second tolerance
    // covers the added fraction and a second boundary passing between the two readings.
    EXPECT_NEAR(s, static_cast<double>((now + 3600) % 86400), 2.0);
}

}  // namespace
}  // namespace nib
