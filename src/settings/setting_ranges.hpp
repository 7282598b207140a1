#pragma once
// The ranges a setting is corrected into when a person gives it (the settings dialog's fields,
// the Linux program's options): below its minimum a value becomes the minimum, above its maximum
// the maximum.
#include <cstdint>

namespace nib {

struct SettingRange {
    std::int64_t min;
    std::int64_t max;

    constexpr std::int64_t corrected(std::int64_t value) const { return value < min ? min : value > max ? max : value; }
};

// The count has no upper limit of its own, but it is stored in 16 bits.
inline constexpr SettingRange kNibblerCountRange{1, 32767};
inline constexpr SettingRange kAnglesRange{4, 32};
inline constexpr SettingRange kHungerRange{0, 100};
inline constexpr SettingRange kIntervalRange{1, 65535};  // milliseconds
inline constexpr SettingRange kNibblerRatioRange{0, 32767};

}  // namespace nib
