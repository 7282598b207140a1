/*
 * Tracks when the next tick is due; the constructor makes the interval at least 1 ms.
 */
#include "screen/tick_schedule.hpp"

#include <algorithm>

namespace nib {

TickSchedule::TickSchedule(std::int32_t intervalMs, TimePoint start)
    : interval_(std::max<std::int32_t>(intervalMs, 1)), next_(start + interval_) {}

int TickSchedule::waitMs(TimePoint now, std::chrono::milliseconds longest) const {
    if (now >= next_) return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ - now);
    return static_cast<int>(std::min(wait, longest).count());
}

void TickSchedule::ticked(TimePoint done) {
    next_ += interval_;
    // For example, with a 40 ms interval, `next_` at 100 and the tick done at 190: 140 is already
    // past, so the next tick is at 190 and the one after at 230.
    if (next_ < done) next_ = done;
}

}  // namespace nib
