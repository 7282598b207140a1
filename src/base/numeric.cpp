/*
 * Implements the rounding, floor and narrowing helpers. Each try form first makes a whole number
 * (a double rounded with ties to even or floored, or a 64-bit integer). fitWhole or tryNarrow16
 * then returns nullopt when that number lies outside the target type. Each throwing form passes
 * the optional through orThrow, which turns nullopt into an OverflowError carrying a fixed
 * message.
 */
#include "base/numeric.hpp"

#include <cmath>
#include <limits>

namespace nib {
namespace {

template <typename Int>
std::optional<Int> fitWhole(double whole) {
    // NaN fails both comparisons below, so it needs its own test before the cast; infinities fail
    // the range test.
    if (std::isnan(whole)) return std::nullopt;
    if (whole < static_cast<double>(std::numeric_limits<Int>::min()) ||
        whole > static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::nullopt;
    }
    return static_cast<Int>(whole);
}

template <typename Int>
Int orThrow(std::optional<Int> v, const char* what) {
    if (!v) throw OverflowError(what);
    return *v;
}

}  // namespace

double roundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    // A tie goes to whichever neighbour is even. For 3.5 the floor is 3 and fmod gives 1, so 4 is
    // returned. For -2.5 the floor is -3 and fmod gives -1, so -2 is returned.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::optional<std::int16_t> tryRoundToInt16(double value) { return fitWhole<std::int16_t>(roundHalfEven(value)); }
std::optional<std::int32_t> tryRoundToInt32(double value) { return fitWhole<std::int32_t>(roundHalfEven(value)); }
std::optional<std::int16_t> tryFloorToInt16(double value) { return fitWhole<std::int16_t>(std::floor(value)); }

std::int16_t roundToInt16(double value) { return orThrow(tryRoundToInt16(value), "16-bit overflow in rounding"); }
std::int32_t roundToInt32(double value) { return orThrow(tryRoundToInt32(value), "32-bit overflow in rounding"); }
std::int16_t floorToInt16(double value) { return orThrow(tryFloorToInt16(value), "16-bit overflow in floor"); }

std::optional<std::int16_t> tryNarrow16(std::int64_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}
std::int16_t narrow16(std::int64_t value) { return orThrow(tryNarrow16(value), "16-bit overflow"); }

}  // namespace nib
