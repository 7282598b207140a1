#pragma once
// The open-file dialogs of the settings dialog: each one's title and its filters, a name and the
// patterns it lets through. The first filter is the one the dialog starts with.
#include <string_view>
#include <vector>

#include "dialogs/captions.hpp"

namespace nib {

struct FileFilter {
    std::string_view name;
    std::vector<std::string_view> patterns;  // "*.bmp", "*.*"
};

struct FileChoice {
    DialogItem title;
    std::vector<FileFilter> filters;
};

// "~Browse..." beside the image file: every picture the saver's loaders read.
const FileChoice& imageFileChoice();
// "~Add nibbler...", and "Bro~wse..." beside a kind's file.
const FileChoice& addNibblerChoice();
const FileChoice& nibblerFileChoice();

}  // namespace nib
