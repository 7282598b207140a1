/*
 * Converts seconds since the epoch to seconds since local midnight; for example, 13:05:09 gives
 * 47109.
 */
#include "win32/local_time.hpp"

#include <ctime>

namespace nib::win32 {

double localSecondOfDay(long long secondsSinceEpoch) {
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_s(&local, &t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace nib::win32
