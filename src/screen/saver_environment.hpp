#pragma once
// What the running saver needs from its platform, handed in by the shell (fixed ones by tests):
// pictures, the time of day, the random draws, whether a file exists, the desktop colour and the
// folder separator of the platform's paths.
#include "base/file_exists.hpp"
#include "base/random.hpp"
#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"

namespace nib {

struct SaverEnvironment {
    const PictureLoader& pictures;
    const Clock& clock;
    RandomSource& random;   // every draw of the run
    FileExists fileExists;  // the nibbler files and the image to eat to are looked up here
    Pixel desktopColor;     // the system's desktop colour: the eat colour in colour mode 0
    char pathSeparator;     // between folders in the image paths built from nibbler files
};

}  // namespace nib
