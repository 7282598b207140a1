#include "posix/one_saver.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace nib::posix {
namespace {

TEST(OneSaver, KeysNameTheDisplayWhateverItsSpelling) {
    const struct {
        std::string display;
        std::string key;
    } x11[] = {
        {":0", "x11 :0"},           {":0.0", "x11 :0"},         {"unix:0.1", "x11 :0"},       {":12", "x11 :12"},
        {"host:3.0", "x11 host:3"}, {"[::1]:5", "x11 [::1]:5"}, {"nonsense", "x11 nonsense"},
    };
    for (const auto& c : x11) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(x11DisplayKey(c.display), c.key);
    }
    // A name relative to the runtime folder and the full path name one socket.
    EXPECT_EQ(waylandDisplayKey("wayland-1", "/run/user/1000"), "wayland /run/user/1000/wayland-1");
    EXPECT_EQ(waylandDisplayKey("/run/user/1000/wayland-1", "/elsewhere"), "wayland /run/user/1000/wayland-1");
    EXPECT_EQ(waylandDisplayKey("", "/run/user/1000"), "wayland /run/user/1000/wayland-0");
}

class OneSaverFolder : public ::testing::Test {
protected:
    OneSaverFolder() {
        folder_ = std::filesystem::temp_directory_path() / ("nibblers-one-saver-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        chmod(folder_.c_str(), 0700);
    }
    ~OneSaverFolder() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// The second claim of a display fails while the first is held, naming the first's process; other
// displays are free; once the first goes, the display can be claimed again.
TEST_F(OneSaverFolder, ASecondClaimOfOneDisplaySeesTheFirst) {
    ClaimResult first = claimDisplay("wayland /run/user/1000/wayland-1", folder_.string());
    ASSERT_TRUE(first.claim) << first.problem;
    EXPECT_FALSE(first.otherSaver);

    const ClaimResult second = claimDisplay("wayland /run/user/1000/wayland-1", folder_.string());
    EXPECT_FALSE(second.claim);
    EXPECT_TRUE(second.otherSaver);
    ASSERT_TRUE(second.otherProcess);
    EXPECT_EQ(*second.otherProcess, static_cast<long>(getpid()));

    const ClaimResult elsewhere = claimDisplay("wayland /run/user/1000/wayland-2", folder_.string());
    EXPECT_TRUE(elsewhere.claim);
    const ClaimResult x11 = claimDisplay("x11 :0", folder_.string());
    EXPECT_TRUE(x11.claim);

    first.claim.reset();
    const ClaimResult again = claimDisplay("wayland /run/user/1000/wayland-1", folder_.string());
    EXPECT_TRUE(again.claim);
}

// A runtime folder that others may change is not used: the claim goes to a folder of this user's
// own instead, and still works.
TEST_F(OneSaverFolder, AFolderOthersMayChangeIsNotUsed) {
    chmod(folder_.c_str(), 0777);
    const ClaimResult result = claimDisplay("x11 :7", folder_.string());
    EXPECT_TRUE(result.claim) << result.problem;
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    const ClaimResult relative = claimDisplay("x11 :7", "run/user");
    EXPECT_TRUE(relative.otherSaver);
}

}  // namespace
}  // namespace nib::posix
