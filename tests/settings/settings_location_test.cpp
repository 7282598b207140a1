/*
 * Tests where settings are kept. settingsLocation picks a per-user file from the platform and an
 * injected environment lookup, and keeps the file beside the program as a fallback. The fixture
 * tests check which of the two files the location overloads of loadSettings and saveSettings use.
 * A map stands in for the environment, so no real variable is read.
 */
#include "settings/settings_location.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/temp_folder.hpp"

namespace nib {
namespace {

using std::filesystem::path;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// An empty value counts as unset, which the empty XDG_CONFIG_HOME case relies on.
EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<path> {
        const auto it = variables.find(std::string(name));
        if (it == variables.end() || it->second.empty()) return std::nullopt;
        return path(it->second);
    };
}

const path kProgramFolder = path("C:\\Windows");

TEST(SettingsLocation, PerUserFileWithTheFileBesideTheProgramAsFallback) {
    // Windows takes APPDATA and ignores HOME. POSIX takes XDG_CONFIG_HOME only when it is
    // absolute, and HOME/.config otherwise; the folder is "Nibblers" on Windows and "nibblers"
    // elsewhere.
    const struct {
        const char* situation;
        Platform platform;
        std::map<std::string, std::string> variables;
        path file;
    } cases[] = {
        {"Windows",
         Platform::windows,
         {{"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"}, {"HOME", "/ignored"}},
         path("C:\\Users\\ann\\AppData\\Roaming") / "Nibblers" / "nibblersConfig.cfg"},
        {"XDG_CONFIG_HOME",
         Platform::posix,
         {{"XDG_CONFIG_HOME", "/home/ann/cfg"}, {"HOME", "/home/ann"}},
         path("/home/ann/cfg") / "nibblers" / "nibblersConfig.cfg"},
        {"HOME only",
         Platform::posix,
         {{"HOME", "/home/ann"}},
         path("/home/ann") / ".config" / "nibblers" / "nibblersConfig.cfg"},
        {"empty XDG_CONFIG_HOME",
         Platform::posix,
         {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/ann"}},
         path("/home/ann") / ".config" / "nibblers" / "nibblersConfig.cfg"},
        {"relative XDG_CONFIG_HOME",
         Platform::posix,
         {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/ann"}},
         path("/home/ann") / ".config" / "nibblers" / "nibblersConfig.cfg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const auto location = settingsLocation(c.platform, fakeEnvironment(c.variables), kProgramFolder);
        EXPECT_EQ(location.file, c.file);
        EXPECT_EQ(location.legacy, kProgramFolder / "nibblersConfig.cfg");
    }
}

TEST(SettingsLocation, NibblersConfigNamesTheOnlyFile) {
    for (const auto platform : {Platform::windows, Platform::posix}) {
        // NIBBLERS_CONFIG outranks every other variable on both platforms, and then no fallback is
        // kept.
        const auto location = settingsLocation(
            platform, fakeEnvironment({{"NIBBLERS_CONFIG", "/tmp/x.cfg"}, {"APPDATA", "C:\\a"}, {"HOME", "/h"}}),
            kProgramFolder);
        EXPECT_EQ(location.file, path("/tmp/x.cfg"));
        EXPECT_EQ(location.legacy, std::nullopt);
    }
}

TEST(SettingsLocation, WithoutAPerUserFolderTheFileBesideTheProgramIsUsed) {
    // With no usable per-user folder, the file beside the program is the file itself and legacy
    // stays empty.
    const struct {
        Platform platform;
        std::map<std::string, std::string> variables;
    } cases[] = {
        {Platform::windows, {{"HOME", "/home/ann"}}},
        {Platform::posix, {{"APPDATA", "C:\\a"}}},
        {Platform::posix, {{"XDG_CONFIG_HOME", "relative"}}},
    };
    for (const auto& c : cases) {
        const auto location = settingsLocation(c.platform, fakeEnvironment(c.variables), kProgramFolder);
        EXPECT_EQ(location.file, kProgramFolder / "nibblersConfig.cfg");
        EXPECT_EQ(location.legacy, std::nullopt);
    }
}

class SettingsLocationFiles : public ::testing::Test {
protected:
    TempFolder folder;
    path perUser = folder.path() / "user" / "nibblers" / "nibblersConfig.cfg";
    path besideProgram = folder.path() / "program" / "nibblersConfig.cfg";
    // file is the per-user path and legacy the one beside the program.
    SettingsLocation location{perUser, besideProgram};

    static Settings withNibblers(std::int16_t n) {
        Settings s;
        s.numberOfNibblers = n;
        return s;
    }
};

TEST_F(SettingsLocationFiles, ReadsTheFileBesideTheProgramWhileThereIsNoPerUserFile) {
    ASSERT_TRUE(saveSettings(withNibblers(33), besideProgram).ok());
    EXPECT_EQ(fileToRead(location), besideProgram);
    EXPECT_EQ(loadSettings(location), withNibblers(33));
}

TEST_F(SettingsLocationFiles, SavesToThePerUserFileCreatingItsFolderAndThenReadsIt) {
    ASSERT_TRUE(saveSettings(withNibblers(33), besideProgram).ok());
    const std::string oldFile = readBytes(besideProgram);

    // Saving through the location writes the per-user file and creates its folder; from then on
    // reads go there, and the old file is left as it was.
    ASSERT_TRUE(saveSettings(withNibblers(44), location).ok());
    EXPECT_EQ(fileToRead(location), perUser);
    EXPECT_EQ(loadSettings(location), withNibblers(44));
    EXPECT_EQ(readBytes(besideProgram), oldFile);
}

TEST_F(SettingsLocationFiles, NeitherFileGivesTheDefaults) {
    // With neither file present, fileToRead still names the per-user file, which loads as the
    // defaults.
    EXPECT_EQ(fileToRead(location), perUser);
    EXPECT_EQ(loadSettings(location), Settings{});
}

TEST_F(SettingsLocationFiles, UnreadablePerUserFileGivesDefaultsNotTheOldFile) {
    ASSERT_TRUE(saveSettings(withNibblers(33), besideProgram).ok());
    std::filesystem::create_directories(perUser.parent_path());
    // Once the per-user file exists, it is the one read even when broken; the file beside the
    // program is not used in its place.
    writeBytes(perUser, "broken");
    EXPECT_EQ(loadSettings(location), Settings{});
}

}  // namespace
}  // namespace nib
