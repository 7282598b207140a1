/*
 * Converts epoch seconds into seconds past local midnight by filling a struct tm with localtime_r.
 */
#include "posix/local_time.hpp"

#include <ctime>

namespace nib::posix {

double localSecondOfDay(long long secondsSinceEpoch) {
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&t, &local);
    // For example, a local 13:05:09 gives 46800 + 300 + 9 = 47109.
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace nib::posix
