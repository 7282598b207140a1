#pragma once
// Every user setting of the saver, with its type and default, as one value passed around.
#include <cstdint>
#include <string>
#include <vector>

namespace nib {

inline constexpr const char* kDefaultNibblerName = "<default nibbler>";

// One nibbler kind: its file ("<default nibbler>" for the built-in one) and its share of the
// population.
struct KindEntry {
    std::string file;
    std::int16_t ratio = 0;
    bool operator==(const KindEntry&) const = default;
};

struct Settings {
    std::int16_t numberOfNibblers = 9;
    std::int16_t numberOfAngles = 16;
    std::int16_t eatMode = 0;          // 0: eat to the colour, 1: eat to the image
    std::int16_t colorMode = 0;        // 0: the system's desktop colour, 1: backgroundColor
    std::int32_t backgroundColor = 0;  // red in the low byte, then green, then blue
    std::string imageFilename;
    std::int16_t imageMode = 0;  // 0 centre, 1 stretch, 2 tile
    std::int16_t hunger = 50;
    std::int16_t collisionDetection = 1;  // only 1 switches it on
    std::int32_t interval = 100;          // milliseconds
    // The file's kind count is this list's length; kind 0 is the built-in one.
    std::vector<KindEntry> nibblerKinds{{kDefaultNibblerName, 100}};

    bool operator==(const Settings&) const = default;
};

}  // namespace nib
