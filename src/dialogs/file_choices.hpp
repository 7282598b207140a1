#pragma once
// The open-file dialogs of the settings dialog: each one's title and its filters, a name and the
// patterns it lets through. The first filter is the one the dialog starts with. Also where the
// dialogs for nibbler files start: in the gallery of kinds that comes with the program.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/captions.hpp"
#include "settings/settings_location.hpp"

namespace nib {

struct FileFilter {
    std::string_view name;                   // "Bitmap Files"
    std::vector<std::string_view> patterns;  // "*.bmp", "*.*"
    bool namesPatterns = true;               // its title lists its patterns
};

struct FileChoice {
    DialogItem title;
    std::vector<FileFilter> filters;
};

// "~Browse..." beside the image file: every picture the saver's loaders read.
const FileChoice& imageFileChoice();
// "~Add nibbler...": nibbler files, and pictures to make a kind from.
const FileChoice& addNibblerChoice();
// "Bro~wse..." beside a kind's file: nibbler files only.
const FileChoice& nibblerFileChoice();

// Whether "~Add nibbler..." makes a kind from the file `path` names: a picture by its extension
// (any case). Every other file is added as a nibbler file, as it always was.
bool isKindPicture(std::string_view path);

// What a dialog shows for a filter: "Bitmap Files (*.bmp;*.dib)", or just its name.
std::string filterTitle(const FileFilter& filter);

// The choice with only the patterns whose extension (lower case, without the dot) `readable`
// accepts, for a system whose picture loader reads fewer formats; "*.*" always stays, and a
// filter left without patterns goes.
using ExtensionTest = std::function<bool(std::string_view extension)>;
FileChoice readableOnly(const FileChoice& choice, const ExtensionTest& readable);

// The gallery of kinds as installed beside a program in `programFolder`: "kinds" beside
// nibblers.scr in the Windows zip, <prefix>/share/nibblers/kinds for <prefix>/bin on Linux.
std::filesystem::path galleryFolder(Platform platform, const std::filesystem::path& programFolder);

// Where the open dialogs for nibbler files start: the gallery when `isFolder` finds it, else
// nullopt (the dialog's own choice). An empty program folder (the system could not say) has none.
using FolderTest = std::function<bool(const std::filesystem::path&)>;
std::optional<std::filesystem::path> nibblerStartFolder(Platform platform, const std::filesystem::path& programFolder,
                                                        const FolderTest& isFolder);

}  // namespace nib
