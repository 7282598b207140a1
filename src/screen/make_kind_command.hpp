#pragma once
// nibblers-make-kind, the program: its command line, the files it writes and what it says. The
// Linux and Windows programs run this with their platform's hooks, picture readers and writer.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/picture_loader.hpp"
#include "graphics/rgba_picture.hpp"
#include "graphics/surface.hpp"
#include "platform/platform.hpp"
#include "kinds/kind_maker.hpp"

namespace nib {

struct MakeKindPlatform {
    const PlatformHooks& hooks;   // the saver's own loading of the kind, and the preview's run
    const FrameLoader& drawings;  // the pictures a kind is made from
    // Writes a picture for the preview; returns why it failed, empty on success.
    std::function<std::string(const Surface&, const std::string&)> savePicture;
    std::string previewExtension;  // of the pictures savePicture writes ("png")
};

// The two files of a kind: its nibbler file and its strip.
struct KindFiles {
    std::string nibblerFile;
    std::string strip;
};

// Where a kind made from `picture` goes: NAME.nibbler and NAME.bmp beside it, or `output`
// (a .nibbler file) and the .bmp of its name beside that.
KindFiles kindFilesFor(const std::string& picture, const std::string& output = {});

struct KindFilesResult {
    MadeKind kind;
    std::string problem;  // why no kind was written; empty when both files were
};

// Reads the pictures (their frames in order), makes the kind and writes its strip and then its
// nibbler file, each through a temporary file. Nothing is written when the pictures give no kind,
// when a file would replace one of the pictures, or when one is there already and `replace` is
// false.
KindFilesResult makeKindFiles(const std::vector<std::string>& pictures, const KindRecipe& recipe,
                              const KindFiles& files, const FrameLoader& drawings, bool replace);

// Runs the program on its arguments (without the program's name); returns its exit code: 0 when
// the kind was made, 1 when it was refused or could not be written, 2 for a wrong command line.
int makeKindCommand(const std::vector<std::string>& args, const MakeKindPlatform& platform, std::ostream& out,
                    std::ostream& err);

extern const char* const kMakeKindUsage;

}  // namespace nib
