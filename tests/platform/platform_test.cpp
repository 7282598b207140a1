/*
 * Checks that the settings file location, the optional legacy location and the path separator are
 * derived only from a platform's conventions, environment variables and program folder. Each case
 * builds a TestPlatform from one table row and compares what settingsLocationOf and pathSeparator
 * return.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/test_platform.hpp"

namespace nib {
namespace {

using std::filesystem::path;

// A loader that never yields a picture and reports the requested path in its message, so nothing
// here depends on decoding images.
class NoPictures final : public PictureLoader {
public:
    LoadedPicture load(const std::string& path, const PictureLimits&) const override { return {{}, "none: " + path}; }
};

// What the core derives follows the platform's conventions, environment and program folder alone.
TEST(PlatformHooks, TheSettingsLocationAndTheSeparatorComeFromTheHooks) {
    const NoPictures pictures;
    // Windows uses APPDATA and POSIX uses HOME/.config. Either way the program-folder file is kept
    // as the legacy location. NIBBLERS_CONFIG overrides both with no legacy location. Without a
    // per-user variable, the program-folder file itself is used.
    const struct {
        const char* situation;
        Platform conventions;
        std::map<std::string, path> environment;
        path file;
        std::optional<path> legacy;
        char separator;
    } cases[] = {
        {"Windows",
         Platform::windows,
         {{"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"}},
         path("C:\\Users\\ann\\AppData\\Roaming") / "Nibblers" / "nibblersConfig.cfg",
         path("/opt/nibblers") / "nibblersConfig.cfg",
         '\\'},
        {"POSIX",
         Platform::posix,
         {{"HOME", "/home/ann"}},
         path("/home/ann") / ".config" / "nibblers" / "nibblersConfig.cfg",
         path("/opt/nibblers") / "nibblersConfig.cfg",
         '/'},
        {"NIBBLERS_CONFIG",
         Platform::posix,
         {{"NIBBLERS_CONFIG", "/tmp/try.cfg"}, {"HOME", "/home/ann"}},
         path("/tmp/try.cfg"),
         std::nullopt,
         '/'},
        {"no per-user folder", Platform::windows, {}, path("/opt/nibblers") / "nibblersConfig.cfg", std::nullopt, '\\'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testing::TestPlatform platform(pictures, {}, std::nullopt, c.conventions);
        platform.programFolder = "/opt/nibblers";
        platform.environment = c.environment;
        const SettingsLocation location = settingsLocationOf(platform);
        EXPECT_EQ(location.file, c.file);
        EXPECT_EQ(location.legacy, c.legacy);
        EXPECT_EQ(pathSeparator(platform), c.separator);
    }
}

}  // namespace
}  // namespace nib
