#include "screen/tick_schedule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nib {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TickSchedule::TimePoint at(microseconds since) { return TickSchedule::TimePoint{} + since; }
TickSchedule::TimePoint atMs(long long ms) { return at(milliseconds(ms)); }

// A loop as the shells run it: at each moment given, a tick when one is due, ending after the
// tick's cost; the moments ticked and how long the loop would wait afterwards.
TEST(TickSchedule, TicksEveryIntervalCatchesUpByOneAndNeverMakesUpTwice) {
    const struct {
        const char* situation;
        std::int32_t interval;
        std::vector<long long> moments;  // ms since the start, when the loop wakes
        long long cost;                  // ms each tick takes
        std::vector<long long> ticks;    // the moments that ticked
        long long nextDue;               // ms since the start, after the last moment
    } cases[] = {
        {"on time", 20, {10, 20, 30, 40, 60}, 0, {20, 40, 60}, 80},
        {"woken early: no tick", 50, {1, 49}, 0, {}, 50},
        {"late by less than an interval: the next keeps the beat", 20, {25, 40}, 0, {25, 40}, 60},
        // Due at 20, made at 75: the next (due at 40, passed) at once; then the interval again
        // from there, not the ticks of 60 and 80 made up.
        {"far behind: one more at once, none made up twice", 20, {75, 75, 75, 80, 95}, 0, {75, 75, 95}, 115},
        {"ticks slower than the interval: back to back, never a burst",
         10,
         {10, 35, 60, 85},
         25,
         {10, 35, 60, 85},
         110},
        {"an interval of 0 counts as 1 ms", 0, {1, 2, 2}, 0, {1, 2}, 3},
        {"a negative interval counts as 1 ms", -5, {1}, 0, {1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        TickSchedule schedule(c.interval, atMs(0));
        std::vector<long long> ticked;
        for (const long long moment : c.moments) {
            if (!schedule.due(atMs(moment))) continue;
            ticked.push_back(moment);
            schedule.ticked(atMs(moment + c.cost));
        }
        EXPECT_EQ(ticked, c.ticks);
        EXPECT_EQ(schedule.next(), atMs(c.nextDue));
    }
}

TEST(TickSchedule, WaitsInWholeMillisecondsRoundedUpAndAtMostTheLongestWait) {
    const struct {
        std::int32_t interval;
        microseconds now;
        long long longest;
        int expected;
    } cases[] = {
        {20, microseconds(0), 1000, 20},      {20, microseconds(19001), 1000, 1},  // never wakes early
        {20, microseconds(19999), 1000, 1},   {20, microseconds(20000), 1000, 0},  // due
        {20, microseconds(500000), 1000, 0},                                       // late
        {65535, microseconds(0), 1000, 1000},  // a long interval still lets the loop look around
        {65535, microseconds(0), 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " ms, at " + std::to_string(c.now.count()) + " us");
        const TickSchedule schedule(c.interval, at(microseconds(0)));
        EXPECT_EQ(schedule.waitMs(at(c.now), milliseconds(c.longest)), c.expected);
    }
}

}  // namespace
}  // namespace nib
