/*
 * Checks that PosixPlatform answers each of its hooks from the system. The picture loader it wraps
 * is a stub that always fails, and fileExists must accept only ordinary files.
 */
#include "posix/posix_platform.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "settings/process_location.hpp"
#include "support/temp_folder.hpp"

namespace nib::posix {
namespace {

class NoPictures final : public PictureLoader {
public:
    // Returns an empty picture and a problem holding the path, so nothing here depends on
    // decoding.
    LoadedPicture load(const std::string& path, const PictureLimits&) const override { return {{}, "none: " + path}; }
};

TEST(PosixPlatform, AnswersEveryHookFromTheSystem) {
    const NoPictures pictures;
    const PosixPlatform platform(pictures);
    EXPECT_EQ(&platform.pictures(), &pictures);
    EXPECT_EQ(platform.conventions(), Platform::posix);
    EXPECT_EQ(pathSeparator(platform), '/');
    EXPECT_EQ(platform.desktopColor(), std::nullopt);  // X and Wayland have none to read
    EXPECT_EQ(platform.executableFolder(), executableFolder());
    EXPECT_EQ(platform.environmentVariable("NIBBLERS_TEST_SURELY_UNSET_VARIABLE"), std::nullopt);
    EXPECT_EQ(platform.environmentVariable("HOME"), processEnvironment("HOME"));
    // Each of the three seconds, including 0, must map to a local time of day in [0, 86400).
    for (const long long second : {0LL, 1765584000LL, 1765627199LL}) {
        const double local = platform.localSecondOfDay(second);
        EXPECT_GE(local, 0.0);
        EXPECT_LT(local, 86400.0);
    }
    // Two seeds drawn one after the other must differ.
    EXPECT_NE(platform.freshSeed(), platform.freshSeed());
}

TEST(PosixPlatform, OnlyAnOrdinaryFileExists) {
    const testing::TempFolder folder;
    std::ofstream(folder / "file.nibbler") << "x";
    const std::string fifo = (folder / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const NoPictures pictures;
    const PosixPlatform platform(pictures);
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {(folder / "file.nibbler").string(), true},
        {folder.path().string(), false},
        {(folder / "missing.nibbler").string(), false},
        {fifo, false},
        {"", false},
    };
    // A folder, a missing path, a pipe and the empty path all give false; only the ordinary file
    // counts.
    for (const auto& c : cases) EXPECT_EQ(platform.fileExists(c.path), c.exists) << c.path;
}

}  // namespace
}  // namespace nib::posix
