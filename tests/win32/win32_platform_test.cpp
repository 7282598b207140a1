/*
 * Tests Win32Platform's hooks against the live system: conventions and separator, desktop colour,
 * executable folder, environment lookup, local second of day, and a single shared picture loader.
 * fileExists must be true only for an ordinary file.
 */
#include "win32/win32_platform.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "settings/process_location.hpp"
#include "support/temp_folder.hpp"

namespace nib::win32 {
namespace {

TEST(Win32Platform, AnswersEveryHookFromTheSystem) {
    const Win32Platform platform;
    EXPECT_EQ(platform.conventions(), Platform::windows);
    EXPECT_EQ(pathSeparator(platform), '\\');
    EXPECT_TRUE(platform.desktopColor().has_value());
    EXPECT_EQ(platform.executableFolder(), executableFolder());
    EXPECT_EQ(platform.environmentVariable("NIBBLERS_TEST_SURELY_UNSET_VARIABLE"), std::nullopt);
    // Whatever the time zone, each of these seconds must map into the range [0, 86400).
    for (const long long second : {0LL, 1765584000LL, 1765627199LL}) {
        const double local = platform.localSecondOfDay(second);
        EXPECT_GE(local, 0.0);
        EXPECT_LT(local, 86400.0);
    }
    // One loader for the platform's life.
    EXPECT_EQ(&platform.pictures(), &platform.pictures());
}

// A folder, a missing file and an empty path all report false.
TEST(Win32Platform, OnlyAnOrdinaryFileExists) {
    const testing::TempFolder folder;
    // The temporary stream is closed at the end of this statement, so the file is written before
    // it is checked.
    std::ofstream(folder / "file.nibbler") << "x";
    const Win32Platform platform;
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {(folder / "file.nibbler").string(), true},
        {folder.path().string(), false},
        {(folder / "missing.nibbler").string(), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform.fileExists(c.path), c.exists) << c.path;
}

}  // namespace
}  // namespace nib::win32
