#include "base/path_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "base/file_read.hpp"
#include "base/ordinary_file.hpp"
#include "support/temp_folder.hpp"

namespace nib {
namespace {

using testing::TempFolder;
using testing::writeBytes;

// A name kept as text reaches the file functions only as a path made by pathFromUtf8: the
// narrow string's own conversion (the ANSI code page on Windows) does not compile.
template <class Name>
concept ReadableByName = requires(const Name& name) { readFileBytes(name, std::uintmax_t{1}); };
template <class Name>
concept ExplainableByName = requires(const Name& name) { notAFileProblem(name); };
static_assert(ReadableByName<std::filesystem::path> && ExplainableByName<std::filesystem::path>);
static_assert(!ReadableByName<std::string> && !ReadableByName<const char*>);
static_assert(!ExplainableByName<std::string> && !ExplainableByName<const char*>);
static_assert(std::is_constructible_v<OrdinaryFile, std::filesystem::path>);
static_assert(!std::is_constructible_v<OrdinaryFile, std::string> && !std::is_constructible_v<OrdinaryFile, const char*>);

struct Name {
    const char* utf8;
    const wchar_t* wide;
};

// Latin-1, CJK, symbols, an emoji (beyond the 16-bit plane: a surrogate pair on Windows) and
// spaces: the folder names of the users the saver must serve.
const Name kNames[] = {
    {"Pr\u00F3gr\u00E2mm\u00E9", L"Pr\u00F3gr\u00E2mm\u00E9"},
    {"\u65E5\u672C", L"\u65E5\u672C"},
    {"\u2713 \u2605", L"\u2713 \u2605"},
    {"\U0001F41E", L"\U0001F41E"},
    {"my kinds", L"my kinds"},
};

TEST(PathText, NamesInAnyScriptRoundTripAndNameTheSameFile) {
    TempFolder folder;
    for (const Name& name : kNames) {
        SCOPED_TRACE(name.utf8);
        const std::filesystem::path path = pathFromUtf8(name.utf8);
        EXPECT_EQ(utf8FromPath(path), name.utf8);
#ifdef _WIN32
        EXPECT_EQ(path.native(), name.wide);
#endif
        // A file in a folder of that name, found again from the whole path as UTF-8 text, as the
        // settings file and the nibbler files name it.
        std::filesystem::create_directories(folder.path() / path);
        writeBytes(folder.path() / path / "kind.nibbler", "strip.bmp\r\n");
        const std::string text = utf8FromPath(folder.path()) + "/" + name.utf8 + "/kind.nibbler";
        EXPECT_EQ(notAFileProblem(pathFromUtf8(text)), "");
        const FileBytes read = readFileBytes(pathFromUtf8(text), 100);
        EXPECT_TRUE(read.ok()) << read.problem;
        EXPECT_EQ(read.bytes, "strip.bmp\r\n");
        EXPECT_NE(notAFileProblem(pathFromUtf8(utf8FromPath(folder.path()) + "/" + name.utf8 + "/other")).find(name.utf8),
                  std::string::npos);
    }
}

TEST(PathText, TextThatIsNotUtf8KeepsEveryCharacter) {
    // 0xE9 alone is no UTF-8; an older program's settings file may hold it as an ANSI e-acute.
    const std::filesystem::path path = pathFromUtf8("caf\xE9.bmp");
#ifdef _WIN32
    ASSERT_EQ(path.native().size(), 8u);
    EXPECT_EQ(path.native().substr(0, 3), L"caf");
    EXPECT_EQ(path.native().substr(4), L".bmp");
#else
    EXPECT_EQ(path.native(), "caf\xE9.bmp");
#endif
}

}  // namespace
}  // namespace nib
