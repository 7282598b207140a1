/*
 * Gives the local time of day to the microsecond. The platform's local-time conversion runs only
 * when the whole second since the epoch changes, and the sub-second part is added from the system
 * clock.
 */
#include "base/clock.hpp"

#include <chrono>

namespace nib {
namespace {

constexpr long long kMicrosPerSecond = 1000000;

}  // namespace

float SystemClock::secondsSinceMidnight() const {
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const long long second = micros / kMicrosPerSecond;
    if (second != cachedSecond_) {
        cachedSecond_ = second;
        cachedSecondOfDay_ = local_(second);
    }
    return static_cast<float>(cachedSecondOfDay_ + static_cast<double>(micros % kMicrosPerSecond) / kMicrosPerSecond);
}

}  // namespace nib
