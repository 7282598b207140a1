/*
 * Checks saveFailureText, which turns a failed SaveResult into the message the user sees. The
 * message must name the target file and the system's reason, and must still state the problem when
 * the system gave no reason. The second test makes saveSettings fail for real, by putting a plain
 * file where the settings folder would be.
 */
#include "dialogs/save_failure.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace nib {
namespace {

TEST(SaveFailureText, NamesTheFileAndTheSystemsReason) {
    SaveResult failed{"cannot open x.tmp for writing: Permission denied",
                      "/home/me/.config/nibblers/nibblersConfig.cfg", "Permission denied"};
    const std::string text = saveFailureText(failed);
    EXPECT_NE(text.find("/home/me/.config/nibblers/nibblersConfig.cfg"), std::string::npos) << text;
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;

    // A failure without the system's words still says what happened.
    failed.cause.clear();
    failed.problem = "more nibbler kinds than the file's count can hold";
    // With the cause empty, the problem text carries the message on its own.
    EXPECT_NE(saveFailureText(failed).find(failed.problem), std::string::npos);
}

// A real failed save: the settings folder's place is taken by a file.
TEST(SaveFailureText, OfARealFailureNamesTheFileAndWhy) {
    const auto folder = std::filesystem::temp_directory_path() / "nibblers-captions-test";
    // Removing leftovers first gives each run a fresh folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "taken") << "not a folder"; }
    // The parent "taken" is a regular file, so neither the folder nor the settings file can be
    // created.
    const auto file = folder / "taken" / "nibblersConfig.cfg";
    const SaveResult result = saveSettings(Settings{}, file);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.file, file);
    EXPECT_FALSE(result.cause.empty());
    const std::string text = saveFailureText(result);
    // Copying the u8string byte by byte gives a std::string whether u8string returns std::string
    // or, from C++20, std::u8string.
    const auto name = file.u8string();
    EXPECT_NE(text.find(std::string(name.begin(), name.end())), std::string::npos) << text;
    EXPECT_NE(text.find(result.cause), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace nib
