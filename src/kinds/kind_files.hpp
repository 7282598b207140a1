#pragma once
// A kind made from drawings and written as the saver reads it: its nibbler file and its strip, the
// service the settings dialog's "Add nibbler..." and nibblers-make-kind share.
#include <string>
#include <vector>

#include "graphics/rgba_picture.hpp"
#include "kinds/kind_maker.hpp"

namespace nib {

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

}  // namespace nib
