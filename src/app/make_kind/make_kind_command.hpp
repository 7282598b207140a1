#pragma once
// nibblers-make-kind, the program: its command line (make_kind_options.hpp), the files it writes
// (kinds/kind_files.hpp), its preview and what it says. The Linux and Windows programs run this
// with their platform's hooks, picture readers and writer.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/rgba_picture.hpp"
#include "graphics/surface.hpp"
#include "platform/platform.hpp"

namespace nib {

struct MakeKindPlatform {
    const PlatformHooks& hooks;   // the saver's own loading of the kind, and the preview's run
    const FrameLoader& drawings;  // the pictures a kind is made from
    // Writes a picture for the preview; returns why it failed, empty on success.
    std::function<std::string(const Surface&, const std::string&)> savePicture;
    std::string previewExtension;  // of the pictures savePicture writes ("png")
};

// Runs the program on its arguments (without the program's name); returns its exit code: 0 when
// the kind was made, 1 when it was refused or could not be written, 2 for a wrong command line.
int makeKindCommand(const std::vector<std::string>& args, const MakeKindPlatform& platform, std::ostream& out,
                    std::ostream& err);

}  // namespace nib
