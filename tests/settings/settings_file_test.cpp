/*
 * Tests reading and writing of the settings file. Saving writes a header line and then CR LF ended
 * lines: numbers padded with spaces, paths quoted when they hold a comma. After the header come
 * ten setting lines from numberOfNibblers to interval, in the order
 * TakesValuesAsTheyStandWithoutRangeChecks lists them, then a kind count, then a name line and a
 * ratio line per kind. Any fault in a file, or a path that is not an ordinary file of bounded
 * size, loads as the defaults. Saves go through temporaryFileFor, so a failed save leaves the old
 * file whole.
 */
#include "settings/settings_file.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <initializer_list>
#include <string>
#include <vector>

#include "base/file_read.hpp"
#include "base/path_text.hpp"
#include "support/temp_folder.hpp"

namespace nib {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

const std::filesystem::path kFixtures = std::filesystem::path(NIBBLERS_FIXTURES) / "settings";

// Ends each line with CR LF, the line end saveSettings writes; crlfLines({"a", "b"}) gives
// "a\r\nb\r\n".
std::string crlfLines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// The exact first line saveSettings writes; loading accepts any other wording there.
const char* const kHeader =
    "This file contains settings for the nibblers screensaver (https://github.com/nibblers-saver/nibblers). "
    "You may delete this file without trouble.";

// Values away from the defaults and at the edges of their fields: an interval of 65535, ratios of
// 32767 and 0, and paths with backslashes. The first kind keeps the built-in name, because loading
// always gives the first kind that name.
Settings someSettings() {
    Settings s;
    s.numberOfNibblers = 120;
    s.numberOfAngles = 32;
    s.eatMode = 1;
    s.colorMode = 1;
    s.backgroundColor = 0x00FF8040;
    s.imageFilename = "C:\\Pictures\\lunch.jpg";
    s.imageMode = 2;
    s.hunger = 0;
    s.collisionDetection = 0;
    s.interval = 65535;
    s.nibblerKinds = {{kDefaultNibblerName, 0}, {"C:\\Kinds\\ant.nibbler", 32767}, {"D:\\bugs\\beetle.nibbler", 5}};
    return s;
}

TEST(SettingsHeader, NamesTheProjectAndHoldsNoComma) {
    EXPECT_EQ(settingsHeader(), kHeader);
    EXPECT_EQ(settingsHeader().find(','), std::string::npos);
}

TEST(SaveSettings, DefaultsWithNoFileGiveTheFourteenLinesByteForByte) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    const auto result = saveSettings(Settings{}, file);
    ASSERT_TRUE(result.ok()) << result.problem;
    const std::string expected = readBytes(kFixtures / "defaults.cfg");
    // 228 bytes is the fourteen lines with two-byte CR LF ends; a checkout that turned them into
    // LF would shrink the fixture and fail the comparison below for the wrong reason.
    ASSERT_EQ(expected.size(), 228u) << "the fixture must keep its CR LF line ends";
    EXPECT_EQ(readBytes(file), expected);
}

TEST(LoadSettings, TheDefaultsFileGivesTheDefaults) {
    ASSERT_TRUE(std::filesystem::exists(kFixtures / "defaults.cfg"));
    EXPECT_EQ(loadSettings(kFixtures / "defaults.cfg"), Settings{});
}

TEST(LoadSettings, WhatWasSavedReadsBack) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    ASSERT_TRUE(saveSettings(someSettings(), file).ok());
    EXPECT_EQ(loadSettings(file), someSettings());
}

TEST(LoadSettings, NoFileGivesTheDefaults) {
    TempFolder folder;
    EXPECT_EQ(loadSettings(folder / "missing.cfg"), Settings{});
}

// Each of these reads part of the settings before failing; all of them must give the defaults.
TEST(LoadSettings, AnyFaultInTheFileGivesAllDefaults) {
    // Numbers sit in setting-line order. " 32768 " overflows the 16-bit nibbler count, "
    // 4294967296 " the 32-bit background color and " 40000 " a 16-bit ratio. A count of 0 or -1 is
    // refused even when kinds follow.
    const struct {
        const char* fault;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"header only", crlfLines({kHeader})},
        {"cut short before the kinds",
         crlfLines({kHeader, " 5 ", " 8 ", " 1 ", " 1 ", " 255 ", "x.bmp", " 1 ", " 10 ", " 0 ", " 50 "})},
        {"cut short inside the kinds",
         crlfLines({kHeader, " 5 ", " 8 ", " 1 ", " 1 ", " 255 ", "", " 1 ", " 10 ", " 0 ", " 50 ", " 2 ",
                    "<default nibbler>", " 100 ", "C:\\ant.nibbler"})},
        {"16-bit setting too wide", crlfLines({kHeader, " 32768 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ",
                                               " 1 ", " 100 ", " 1 ", "<default nibbler>", " 100 "})},
        {"32-bit setting too wide", crlfLines({kHeader, " 9 ", " 16 ", " 0 ", " 0 ", " 4294967296 ", "", " 0 ", " 50 ",
                                               " 1 ", " 100 ", " 1 ", "<default nibbler>", " 100 "})},
        {"ratio too wide", crlfLines({kHeader, " 9 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ", " 100 ",
                                      " 1 ", "<default nibbler>", " 40000 "})},
        {"kind count 0",
         crlfLines({kHeader, " 5 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ", " 100 ", " 0 "})},
        {"kind count negative", crlfLines({kHeader, " 5 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ",
                                           " 100 ", "-1 ", "<default nibbler>", " 100 "})},
        {"letters in a number", crlfLines({kHeader, " 5 ", " sixteen ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ",
                                           " 100 ", " 1 ", "<default nibbler>", " 100 "})},
        {"empty number line", crlfLines({kHeader, " 5 ", " 16 ", " 0 ", " 0 ", " 0 ", "", "", " 50 ", " 1 ", " 100 ",
                                         " 1 ", "<default nibbler>", " 100 "})},
        {"unterminated quoted path", crlfLines({kHeader, " 5 ", " 16 ", " 1 ", " 0 ", " 0 ", "\"C:\\a,b.bmp", " 0 ",
                                                " 50 ", " 1 ", " 100 ", " 1 ", "<default nibbler>", " 100 "})},
    };
    // Every case writes over the same file name before it loads.
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto file = folder / "nibblersConfig.cfg";
        writeBytes(file, c.text);
        EXPECT_EQ(loadSettings(file), Settings{});
    }
}

// A settings file named by hand may be anything: each of these gives the defaults at once, with
// the file and the reason named, and is never waited on or read without end.
TEST(LoadSettings, AnythingButAnOrdinaryFileOfSaneSizeGivesTheDefaultsAndSaysWhy) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "folder.cfg");
    // A settings file padded beyond the bound (its content would otherwise read well).
    const auto huge = folder / "huge.cfg";
    // The content alone is a complete file; the kMaxSettingsFileBytes spaces after it push the
    // size past the bound, so only the size can be the reason.
    writeBytes(huge, crlfLines({kHeader, " 5 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ", " 100 ", " 1 ",
                                "<default nibbler>", " 100 "}) +
                         std::string(kMaxSettingsFileBytes, ' '));
    const auto broken = folder / "broken.cfg";
    // A header and one number, then the end of the file.
    writeBytes(broken, "just a header\r\n 9 \r\n");
    struct Case {
        std::filesystem::path file;
        const char* problem;
    };
    std::vector<Case> cases = {
        {folder / "folder.cfg", " is a folder, not a file"},
        {huge, " is larger than 33554432 bytes"},
        {broken, " is not a complete settings file"},
    };
#ifndef _WIN32
    // A FIFO with no writer would block an open for reading, and /dev/zero never ends; both must
    // be refused from what the path is, before any reading.
    const auto pipe = folder / "pipe.cfg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back({pipe, " is a pipe, a device or a socket, not a file"});
    cases.push_back({"/dev/zero", " is a pipe, a device or a socket, not a file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const LoadedSettings loaded = readSettingsFile(c.file);
        EXPECT_EQ(loaded.settings, Settings{});
        // The message must name the file as displayPath shows it, give the reason, and say the
        // defaults are used.
        EXPECT_NE(loaded.problem.find(displayPath(c.file)), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find("using the defaults"), std::string::npos) << loaded.problem;
    }
    // A good file and a missing one both report nothing; only a file that exists and fails is
    // reported.
    EXPECT_EQ(readSettingsFile(kFixtures / "defaults.cfg").problem, "");
    // No file at all is the usual first start: the defaults, and nothing to report.
    const LoadedSettings missing = readSettingsFile(folder / "missing.cfg");
    EXPECT_EQ(missing.settings, Settings{});
    EXPECT_EQ(missing.problem, "");
}

TEST(LoadSettings, TakesValuesAsTheyStandWithoutRangeChecks) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    // The header wording is not checked, and each number is taken as written: 0 nibblers, a color
    // mode of -3, a background of -1 and a ratio of -100 all load unchanged.
    writeBytes(file, crlfLines({"Any other header wording is fine", " 0 ", " 40 ", " 7 ", "-3 ", "-1 ", "", " 9 ",
                                " 1000 ", " 2 ", " 0 ", " 1 ", "<default nibbler>", "-100 "}));
    const Settings s = loadSettings(file);
    EXPECT_EQ(s.numberOfNibblers, 0);
    EXPECT_EQ(s.numberOfAngles, 40);
    EXPECT_EQ(s.eatMode, 7);
    EXPECT_EQ(s.colorMode, -3);
    EXPECT_EQ(s.backgroundColor, -1);
    EXPECT_EQ(s.imageFilename, "");
    EXPECT_EQ(s.imageMode, 9);
    EXPECT_EQ(s.hunger, 1000);
    EXPECT_EQ(s.collisionDetection, 2);
    EXPECT_EQ(s.interval, 0);
    EXPECT_EQ(s.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, -100}}));
}

TEST(LoadSettings, IgnoresLinesAfterTheLastRatio) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    // The count is 2, so only the built-in kind and C:\ant.nibbler are read; the third pair and
    // the line with a comma are never parsed.
    writeBytes(file, crlfLines({kHeader, " 9 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ", " 100 ", " 2 ",
                                "<default nibbler>", " 100 ", "C:\\ant.nibbler", " 30 ", "C:\\extra.nibbler", " 70 ",
                                "garbage, and more"}));
    Settings expected;
    expected.nibblerKinds = {{kDefaultNibblerName, 100}, {"C:\\ant.nibbler", 30}};
    EXPECT_EQ(loadSettings(file), expected);

    // Saving what was loaded writes only the counted kinds, so the extra lines leave the file.
    ASSERT_TRUE(saveSettings(loadSettings(file), file).ok());
    EXPECT_EQ(readBytes(file).find("extra"), std::string::npos);
}

TEST(LoadSettings, FirstKindIsAlwaysTheBuiltInOneWithTheRatioAsRead) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    // Whatever path the file gives for the first kind, loading names it kDefaultNibblerName and
    // keeps only its ratio, here 25.
    writeBytes(file, crlfLines({kHeader, " 9 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ", " 100 ", " 1 ",
                                "C:\\somewhere\\else.nibbler", " 25 "}));
    const Settings s = loadSettings(file);
    EXPECT_EQ(s.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, 25}}));
}

TEST(LoadSettings, AcceptsLfLineEndsOfHandEditedFiles) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    std::string text = readBytes(kFixtures / "defaults.cfg");
    for (auto pos = text.find('\r'); pos != std::string::npos; pos = text.find('\r')) text.erase(pos, 1);
    writeBytes(file, text);
    EXPECT_EQ(loadSettings(file), Settings{});
}

TEST(SaveSettings, EmptyImageNameIsAnEmptyLineAndReadsBackEmpty) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    ASSERT_TRUE(saveSettings(Settings{}, file).ok());
    // Background 0, an empty image line, then image mode 0.
    EXPECT_NE(readBytes(file).find("\r\n 0 \r\n\r\n 0 \r\n"), std::string::npos);
    EXPECT_EQ(loadSettings(file).imageFilename, "");
}

TEST(SaveSettings, PathsWithCommasAreQuotedAndReadBackWhole) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    Settings s;
    s.imageFilename = "C:\\My Pictures\\lunch, dinner.jpg";
    s.nibblerKinds = {{kDefaultNibblerName, 100}, {"C:\\Kinds,odd\\ant.nibbler", 50}};
    ASSERT_TRUE(saveSettings(s, file).ok());
    const std::string text = readBytes(file);
    // A path with a comma is written in double quotes on its own line, and loading takes the
    // quotes off.
    EXPECT_NE(text.find("\r\n\"C:\\My Pictures\\lunch, dinner.jpg\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\"C:\\Kinds,odd\\ant.nibbler\"\r\n"), std::string::npos);
    EXPECT_EQ(loadSettings(file), s);
}

// The file in a folder whose name is outside ASCII (and outside any ANSI code page), naming
// kinds and the picture in such folders: it reads back, and saves again byte for byte.
TEST(SaveSettings, NamesInAnyScriptRoundTripByteForByte) {
    TempFolder folder;
    const std::string here = utf8FromPath(folder.path());
    // The folder name is given as UTF-8 and turned into a path; saveSettings creates the folder.
    const auto file = pathFromUtf8(here + "/\u65E5\u672C \U0001F41E/nibblersConfig.cfg");
    Settings s;
    s.imageFilename = "C:\\Pr\u00F3gr\u00E2mm\u00E9\\eat.png";
    s.nibblerKinds = {{kDefaultNibblerName, 1},
                      {"C:\\\u65E5\u672C\\ladybird.nibbler", 100},
                      {"C:\\\u2713\\ant.nibbler", 2},
                      {"C:\\\U0001F41E kinds\\tortoise.nibbler", 3}};
    ASSERT_TRUE(saveSettings(s, file).ok());
    const std::string saved = readBytes(file);
    // Names are stored as their UTF-8 bytes.
    EXPECT_NE(saved.find("\r\nC:\\\u65E5\u672C\\ladybird.nibbler\r\n"), std::string::npos) << "not UTF-8 in the file";
    const Settings read = loadSettings(file);
    EXPECT_EQ(read, s);
    ASSERT_TRUE(saveSettings(read, file).ok());
    // A second save of what was read gives the same bytes as the first.
    EXPECT_EQ(readBytes(file), saved);
}

TEST(SaveSettings, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    writeBytes(file, "an older, longer file that must disappear completely\r\n");
    ASSERT_TRUE(saveSettings(someSettings(), file).ok());
    ASSERT_TRUE(saveSettings(Settings{}, file).ok());
    EXPECT_EQ(readBytes(file), readBytes(kFixtures / "defaults.cfg"));
    // After a good save, no file may remain at the temporary place.
    EXPECT_FALSE(std::filesystem::exists(temporaryFileFor(file)));
}

TEST(SaveSettings, CreatesTheMissingFolder) {
    TempFolder folder;
    const auto file = folder.path() / "nibblers" / "deeper" / "nibblersConfig.cfg";
    ASSERT_TRUE(saveSettings(Settings{}, file).ok());
    EXPECT_EQ(loadSettings(file), Settings{});
}

// A save that cannot complete reports it and leaves the previous file whole.
TEST(SaveSettings, FailureLeavesTheOldFileWholeAndIsReported) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    ASSERT_TRUE(saveSettings(someSettings(), file).ok());
    const std::string before = readBytes(file);

    // The temporary file's place is taken by a folder, so the new content cannot be written.
    std::filesystem::create_directories(temporaryFileFor(file) / "blocker");
    const auto result = saveSettings(Settings{}, file);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.problem.empty());
    EXPECT_EQ(readBytes(file), before);
}

TEST(SaveSettings, FolderThatCannotBeCreatedIsReported) {
    TempFolder folder;
    writeBytes(folder / "plainfile", "not a folder");
    const auto result = saveSettings(Settings{}, folder.path() / "plainfile" / "nibblersConfig.cfg");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.problem.find("plainfile"), std::string::npos);
}

TEST(SaveSettings, FolderWithoutWritePermissionIsReported) {
    TempFolder folder;
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directories(locked);
    const auto file = locked / "nibblersConfig.cfg";
    ASSERT_TRUE(saveSettings(someSettings(), file).ok());
    const std::string before = readBytes(file);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        // If a file can still be made here, permissions are not enforced for this user; write
        // access is given back so the folder can be removed, and the test is skipped.
        std::ofstream probe(locked / "probe");
        if (probe) {
            std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
            GTEST_SKIP() << "permissions do not bind here (running as an administrator)";
        }
    }
    const auto result = saveSettings(Settings{}, file);
    // Write access is given back before the checks, so TempFolder can remove the folder even when
    // a check fails.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(readBytes(file), before);
}

TEST(SaveSettings, MoreKindsThanTheCountHoldsAreRefusedWithoutTouchingTheFile) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    Settings s;
    // 32767 kinds is the most the count line holds; one more makes formatSettings give no text,
    // and saveSettings then fails without creating the file.
    s.nibblerKinds.assign(32767, KindEntry{kDefaultNibblerName, 1});
    EXPECT_TRUE(formatSettings(s).has_value());
    s.nibblerKinds.push_back({"one.nibbler", 1});
    EXPECT_FALSE(formatSettings(s).has_value());
    EXPECT_FALSE(saveSettings(s, file).ok());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SaveSettings, NoKindsAreWrittenAsACountOfZeroAndReadBackAsDefaults) {
    TempFolder folder;
    const auto file = folder / "nibblersConfig.cfg";
    Settings s;
    s.numberOfNibblers = 50;
    s.nibblerKinds.clear();
    ASSERT_TRUE(saveSettings(s, file).ok());
    // With no kinds, the count line is 0 and no pairs follow. A count of 0 is a fault on loading,
    // so the file reads back as all defaults, not with 50 nibblers.
    EXPECT_EQ(readBytes(file),
              crlfLines({kHeader, " 50 ", " 16 ", " 0 ", " 0 ", " 0 ", "", " 0 ", " 50 ", " 1 ", " 100 ", " 0 "}));
    EXPECT_EQ(loadSettings(file), Settings{});
}

}  // namespace
}  // namespace nib
