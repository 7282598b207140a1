#pragma once
// The saver's exact arithmetic: 16-bit "integers", 32-bit "longs", rounding to nearest with ties
// to even, floor, and the decimal pi constants every angle formula uses. Results are defined to
// the last pixel, so every formula goes through these helpers in its written order.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace nib {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = 1.5707963267949;
inline constexpr double kTwoPi = 6.28318530717959;

// A value left the range of its integer type. Where the original program would have stopped
// with an error report, we throw this; callers that expect it catch it.
class OverflowError : public std::overflow_error {
public:
    explicit OverflowError(const std::string& what) : std::overflow_error(what) {}
};

// Nearest whole number, ties to even (2.5 -> 2, 3.5 -> 4); independent of the FPU rounding mode.
double roundHalfEven(double value);

std::optional<std::int16_t> tryRoundToInt16(double value);
std::optional<std::int32_t> tryRoundToInt32(double value);
std::optional<std::int16_t> tryFloorToInt16(double value);

// Throwing forms, for formulas where overflow cannot happen with sane input.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);
std::int16_t floorToInt16(double value);

// A wider integer narrowed to 16 bits, with overflow reported.
std::optional<std::int16_t> tryNarrow16(std::int64_t value);
std::int16_t narrow16(std::int64_t value);

}  // namespace nib
