/*
 * Defines the file filters of the three open-file dialogs and the helpers around them. Each
 * FileChoice is built once as a function-local static and returned by reference. readableOnly
 * copies one, keeping only the patterns whose extension a given test accepts, and filterTitle
 * turns a filter into the text a dialog lists. isKindPicture checks a path's extension against the
 * picture patterns, and galleryFolder and nibblerStartFolder place the bundled kinds folder
 * relative to the program's folder.
 */
#include "dialogs/file_choices.hpp"

#include <algorithm>

namespace nib {
namespace {

const FileFilter kAllFiles{"All Files", {"*.*"}};

const FileFilter kNibblerFiles{"Nibbler Files", {"*.nibbler"}};

// The drawings a kind can be made from: what both platforms' frame readers take.
const std::vector<std::string_view> kKindPicturePatterns{"*.png", "*.gif", "*.bmp", "*.jpg", "*.jpeg"};

std::vector<std::string_view> kindSourcePatterns() {
    // Puts "*.nibbler" first and then the five picture patterns, for the filter that offers both
    // kinds of source.
    std::vector<std::string_view> patterns{kNibblerFiles.patterns};
    patterns.insert(patterns.end(), kKindPicturePatterns.begin(), kKindPicturePatterns.end());
    return patterns;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const FileChoice& imageFileChoice() {
    static const FileChoice choice{
        DialogItem::imageFileDialog,
        {
            {"All Picture Files",
             {"*.bmp", "*.dib", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.wmf", "*.emf", "*.ico", "*.cur"},
             false},
            {"Bitmap Files", {"*.bmp", "*.dib"}},
            {"GIF Images", {"*.gif"}},
            {"JPEG Images", {"*.jpg", "*.jpeg"}},
            {"PNG Images", {"*.png"}},
            {"Metafiles", {"*.wmf", "*.emf"}},
            {"Icons", {"*.ico", "*.cur"}},
            kAllFiles,
        },
    };
    return choice;
}

const FileChoice& addNibblerChoice() {
    static const FileChoice choice{
        DialogItem::addNibblerDialog,
        {
            {captionText(DialogItem::kindSourcesFilter), kindSourcePatterns(), false},
            kNibblerFiles,
            {captionText(DialogItem::kindPicturesFilter), kKindPicturePatterns},
            kAllFiles,
        },
    };
    return choice;
}

const FileChoice& nibblerFileChoice() {
    static const FileChoice choice{DialogItem::nibblerFileDialog, {kNibblerFiles, kAllFiles}};
    return choice;
}

bool isKindPicture(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    // A dot followed by a slash or backslash belongs to a folder name, so "kinds.v2/cat" has no
    // extension and yields false.
    if (dot == std::string_view::npos || path.find_first_of("/\\", dot) != std::string_view::npos) return false;
    std::string extension(path.substr(dot + 1));
    // Lower-cased so that "Cat.PNG" matches; substr(2) below strips the "*." from each pattern
    // before comparing.
    std::transform(extension.begin(), extension.end(), extension.begin(), lower);
    return std::any_of(kKindPicturePatterns.begin(), kKindPicturePatterns.end(),
                       [&](std::string_view pattern) { return pattern.substr(2) == extension; });
}

std::string filterTitle(const FileFilter& filter) {
    std::string title(filter.name);
    // Example: "JPEG Images" with its two patterns becomes "JPEG Images (*.jpg;*.jpeg)"; when
    // namesPatterns is false, or there are no patterns, only the name is returned.
    if (!filter.namesPatterns || filter.patterns.empty()) return title;
    title += " (";
    for (std::size_t i = 0; i < filter.patterns.size(); ++i) {
        if (i > 0) title += ';';
        title += filter.patterns[i];
    }
    return title + ")";
}

FileChoice readableOnly(const FileChoice& choice, const ExtensionTest& readable) {
    FileChoice out{choice.title, {}};
    for (const FileFilter& filter : choice.filters) {
        FileFilter kept{filter.name, {}, filter.namesPatterns};
        for (const std::string_view pattern : filter.patterns) {
            // The catch-all survives any test, so an All Files filter is always kept.
            if (pattern == "*.*") {
                kept.patterns.push_back(pattern);
                continue;
            }
            if (pattern.substr(0, 2) != "*.") continue;
            std::string extension(pattern.substr(2));
            std::transform(extension.begin(), extension.end(), extension.begin(), lower);
            // An empty test keeps no pattern but "*.*".
            if (readable && readable(extension)) kept.patterns.push_back(pattern);
        }
        // A filter left with no patterns is dropped, such as Metafiles when neither wmf nor emf
        // passes the test.
        if (!kept.patterns.empty()) out.filters.push_back(std::move(kept));
    }
    return out;
}

std::filesystem::path galleryFolder(Platform platform, const std::filesystem::path& programFolder) {
    if (platform == Platform::windows) return programFolder / "kinds";
    // For "/usr/bin" this gives "/usr/share/nibblers/kinds".
    return (programFolder / ".." / "share" / "nibblers" / "kinds").lexically_normal();
}

std::optional<std::filesystem::path> nibblerStartFolder(Platform platform, const std::filesystem::path& programFolder,
                                                        const FolderTest& isFolder) {
    // Gives nullopt when there is no program folder, no test, or the gallery is not a folder.
    if (programFolder.empty() || !isFolder) return std::nullopt;
    std::filesystem::path gallery = galleryFolder(platform, programFolder);
    if (!isFolder(gallery)) return std::nullopt;
    return gallery;
}

}  // namespace nib
