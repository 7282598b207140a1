#pragma once
// Every user setting of the saver, with its type and default, as one value passed around.
#include <cstdint>
#include <string>
#include <vector>

namespace nib {

inline constexpr const char* kDefaultNibblerName = "<default nibbler>";

struct Settings {
    std::int16_t numberOfNibblers = 9;
    std::int16_t numberOfAngles = 16;
    std::int16_t eatMode = 0;            // 0: eat to the colour, 1: eat to the image
    std::int16_t colorMode = 0;          // 0: the system's desktop colour, 1: backgroundColor
    std::int32_t backgroundColor = 0;    // red in the low byte, then green, then blue
    std::string imageFilename;
    std::int16_t imageMode = 0;          // 0 centre, 1 stretch, 2 tile
    std::int16_t hunger = 50;
    std::int16_t collisionDetection = 1; // only 1 switches it on
    std::int32_t interval = 100;         // milliseconds
    std::int16_t nibblerKindCount = 1;
    std::vector<std::string> nibblerFiles{kDefaultNibblerName};
    std::vector<std::int16_t> nibblerRatios{100};

    bool operator==(const Settings&) const = default;
};

}  // namespace nib
