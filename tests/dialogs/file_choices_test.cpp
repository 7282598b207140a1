/*
 * Checks the file-type choices offered by the open dialogs. It covers the filter titles each
 * choice renders, how readableOnly narrows a choice to the extensions a loader reports it can
 * read, how isKindPicture recognises pictures by extension, and where browsing for nibblers
 * starts. Each choice comes from a factory function and is passed through filterTitle, or through
 * readableOnly first, so the expectations fix both the pattern lists and how titles show them. The
 * start-folder test gives its own exists predicate, so no real folder is probed.
 */
#include "dialogs/file_choices.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nib {
namespace {

// Renders every filter of a choice through filterTitle, keeping their order, so a whole choice can
// be compared as one vector.
std::vector<std::string> titles(const FileChoice& choice) {
    std::vector<std::string> out;
    for (const FileFilter& filter : choice.filters) out.push_back(filterTitle(filter));
    return out;
}

TEST(FilterTitle, ListsThePatternsWhereTheFilterSaysSo) {
    // The first, combined filter of the picture and add choices shows no pattern list in its
    // title. The other filters append their patterns, joined by semicolons, in parentheses.
    EXPECT_EQ(titles(imageFileChoice()),
              (std::vector<std::string>{"All Picture Files", "Bitmap Files (*.bmp;*.dib)", "GIF Images (*.gif)",
                                        "JPEG Images (*.jpg;*.jpeg)", "PNG Images (*.png)", "Metafiles (*.wmf;*.emf)",
                                        "Icons (*.ico;*.cur)", "All Files (*.*)"}));
    EXPECT_EQ(titles(addNibblerChoice()),
              (std::vector<std::string>{"Nibbler Files and Pictures", "Nibbler Files (*.nibbler)",
                                        "Pictures to Make a Nibbler From (*.png;*.gif;*.bmp;*.jpg;*.jpeg)",
                                        "All Files (*.*)"}));
    EXPECT_EQ(titles(nibblerFileChoice()), (std::vector<std::string>{"Nibbler Files (*.nibbler)", "All Files (*.*)"}));
}

// "Add nibbler..." starts with nibbler files and pictures together; a loader that reads fewer
// formats leaves the nibbler files and the pictures it reads.
TEST(AddNibblerChoice, StartsWithNibblerFilesAndThePicturesTheLoaderReads) {
    // std::less<> makes the set transparent, so count can take the string_view the predicate
    // receives without building a std::string.
    const std::set<std::string, std::less<>> readable{"png", "gif", "nibbler"};
    const FileChoice choice =
        readableOnly(addNibblerChoice(), [&](std::string_view e) { return readable.count(e) > 0; });
    // The combined first filter keeps "*.nibbler" first, then the pictures in the add choice's
    // order. jpg, jpeg and bmp fall out because the set lacks them.
    EXPECT_EQ(choice.filters.front().patterns, (std::vector<std::string_view>{"*.nibbler", "*.png", "*.gif"}));
    EXPECT_EQ(titles(choice),
              (std::vector<std::string>{"Nibbler Files and Pictures", "Nibbler Files (*.nibbler)",
                                        "Pictures to Make a Nibbler From (*.png;*.gif)", "All Files (*.*)"}));
}

TEST(IsKindPicture, TakesThePicturesByTheirExtensionInAnyCase) {
    const struct {
        const char* path;
        bool picture;
    } cases[] = {
        {"/k/ant.png", true},    {"C:\\k\\Ant.PNG", true}, {"walk.gif", true},
        {"a.b/c.Jpeg", true},    {"strip.bmp", true},      {"/k/ant.nibbler", false},
        {"/k/notes.txt", false}, {"/k.png/ant", false},    {"C:\\k.gif\\ant", false},
        {"png", false},          {"/k/ant.", false},       {"", false},
    };
    // Only the last path component's extension counts, with either separator: "/k.png/ant" is not
    // a picture, "png" has no dot and "/k/ant." has an empty extension. Streaming the path names
    // the failing case.
    for (const auto& c : cases) EXPECT_EQ(isKindPicture(c.path), c.picture) << c.path;
}

// A loader that reads no metafiles and no .dib by name: those patterns go, and so does a filter
// left empty; the titles name only what is left.
TEST(ReadableOnly, KeepsWhatTheLoaderReadsAndEveryFile) {
    // dib, wmf and emf are missing from the set. The Bitmap filter therefore loses "*.dib", and
    // the Metafiles filter, left with no pattern, is dropped entirely.
    const std::set<std::string, std::less<>> readable{"bmp", "jpg", "jpeg", "png", "gif", "ico", "cur"};
    const FileChoice choice =
        readableOnly(imageFileChoice(), [&](std::string_view e) { return readable.count(e) > 0; });
    // Narrowing changes the filters only; the dialog title stays as the unfiltered choice has it.
    EXPECT_EQ(choice.title, imageFileChoice().title);
    EXPECT_EQ(titles(choice),
              (std::vector<std::string>{"All Picture Files", "Bitmap Files (*.bmp)", "GIF Images (*.gif)",
                                        "JPEG Images (*.jpg;*.jpeg)", "PNG Images (*.png)", "Icons (*.ico;*.cur)",
                                        "All Files (*.*)"}));
    EXPECT_EQ(choice.filters.front().patterns,
              (std::vector<std::string_view>{"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.ico", "*.cur"}));
}

TEST(ReadableOnly, AsksInLowerCaseAndKeepsAllFilesWhenNothingIsReadable) {
    std::vector<std::string> asked;
    // The predicate records each extension it is asked about, so the test can check the exact form
    // it receives.
    const FileChoice choice = readableOnly(nibblerFileChoice(), [&](std::string_view e) {
        asked.emplace_back(e);
        return false;
    });
    // The pattern "*.nibbler" reaches the predicate as the bare lower-case extension "nibbler",
    // asked once.
    EXPECT_EQ(asked, std::vector<std::string>{"nibbler"});
    EXPECT_EQ(titles(choice), std::vector<std::string>{"All Files (*.*)"});
    // A null predicate reads nothing. As in every case here, the "All Files (*.*)" filter survives
    // on its own.
    EXPECT_EQ(titles(readableOnly(addNibblerChoice(), nullptr)), std::vector<std::string>{"All Files (*.*)"});
}

TEST(NibblerStartFolder, IsTheGalleryBesideTheProgramWhenItExists) {
    namespace fs = std::filesystem;
    // On Windows the gallery is "kinds" inside the program folder. On POSIX it is
    // share/nibblers/kinds beside the program folder, e.g. "/usr/bin" gives
    // "/usr/share/nibblers/kinds". A trailing slash makes no difference, and a relative "bin"
    // gives a relative result.
    const struct {
        Platform platform;
        fs::path program;
        fs::path gallery;
    } cases[] = {
        {Platform::windows, fs::path("C:") / "Savers", fs::path("C:") / "Savers" / "kinds"},
        {Platform::posix, fs::path("/usr/bin"), fs::path("/usr/share/nibblers/kinds")},
        {Platform::posix, fs::path("/opt/nib/bin/"), fs::path("/opt/nib/share/nibblers/kinds")},
        {Platform::posix, fs::path("bin"), fs::path("share/nibblers/kinds")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.string());
        EXPECT_EQ(galleryFolder(c.platform, c.program), c.gallery);
        std::vector<fs::path> asked;
        // Records every folder probed, so the test can confirm that only the gallery itself is
        // checked.
        const auto exists = [&](const fs::path& folder) {
            asked.push_back(folder);
            return true;
        };
        EXPECT_EQ(nibblerStartFolder(c.platform, c.program, exists), c.gallery);
        EXPECT_EQ(asked, std::vector<fs::path>{c.gallery});
        // When the gallery is missing there is no fallback folder, only nullopt.
        EXPECT_EQ(nibblerStartFolder(c.platform, c.program, [](const fs::path&) { return false; }), std::nullopt);
    }
    // The system could not say where the program is: no guess at a folder.
    EXPECT_EQ(nibblerStartFolder(Platform::posix, {}, [](const fs::path&) { return true; }), std::nullopt);
}

}  // namespace
}  // namespace nib
