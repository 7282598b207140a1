#pragma once
// What one run of the saver reads besides its settings: pictures, the time of day, the random
// draws, whether a file exists, the desktop colour, the folder separator of the platform's paths
// and the memory budget. The run set-up (run_setup.hpp) fills it from the platform's hooks;
// tests fill it with fixed ones.
#include <cstdint>
#include <optional>

#include "base/file_exists.hpp"
#include "base/random.hpp"
#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"
#include "screen/run_budget.hpp"

namespace nib {

class StripCache;

struct SaverEnvironment {
    const PictureLoader& pictures;
    const Clock& clock;
    RandomSource& random;   // every draw of the run
    FileExists fileExists;  // the nibbler files and the image to eat to are looked up here
    Pixel desktopColor;     // the system's desktop colour: the eat colour in colour mode 0
    char pathSeparator;     // between folders in the image paths built from nibbler files
    // What the run may hold; beyond it, kinds get fewer headings or the built-in picture.
    std::uint64_t memoryBudget = kRunMemoryBudget;
    // Where the screens of one run share their kinds' turned strips; none for a screen of its own.
    StripCache* stripCache = nullptr;
    // For a screen that holds a share of a run's population: the whole run's, which its notes name,
    // so that every screen of the run says the same.
    std::optional<std::int16_t> runPopulation = std::nullopt;
};

}  // namespace nib
