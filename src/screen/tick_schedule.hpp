#pragma once
// When the saver's ticks fall due, for every shell that owns its loop: one every interval from
// the start; a late tick is followed by at most one more at once, and none is made up twice, so
// a saver that fell behind (a busy machine, a compositor that held its frames) catches up by one
// tick and then keeps the interval again. The shell sleeps until the next tick, or less when
// input or a signal may come first.
#include <chrono>
#include <cstdint>

namespace nib {

class TickSchedule {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Ticks `intervalMs` apart (1 ms at least), the first one interval after `start`.
    TickSchedule(std::int32_t intervalMs, TimePoint start);

    // Whether a tick is due at `now`.
    bool due(TimePoint now) const { return now >= next_; }
    // How long the shell may wait at `now` before the next tick, in whole milliseconds rounded up
    // (so that it never wakes just before one), at most `longest`; 0 when one is due.
    int waitMs(TimePoint now, std::chrono::milliseconds longest = std::chrono::milliseconds(1000)) const;
    // A tick was made; `done` is when it ended. The next is an interval after the one that fell
    // due, or at `done` when that time has passed already.
    void ticked(TimePoint done);

    TimePoint next() const { return next_; }
    std::chrono::milliseconds interval() const { return interval_; }

private:
    std::chrono::milliseconds interval_;
    TimePoint next_;
};

}  // namespace nib
