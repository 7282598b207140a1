#include "wayland/portal_screenshot.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace nib::gio {
namespace {

using std::chrono::milliseconds;

// Sets an environment variable (or unsets it) for one test, and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A socket that takes connections (the kernel's backlog) and never says a word: a bus that hangs.
class SilentBus {
public:
    SilentBus() {
        dir_ = std::filesystem::temp_directory_path() / ("nibblers-silent-bus-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "bus").string();
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(fd_, 4), 0);
    }
    ~SilentBus() {
        close(fd_);
        std::filesystem::remove_all(dir_);
    }
    std::string address() const { return "unix:path=" + path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
    int fd_ = -1;
};

TEST(PortalScreenshot, WithoutASessionBusItSaysSoAndStartsNone) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("nibblers-no-bus-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    {
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        ScopedEnv runtime("XDG_RUNTIME_DIR", empty.string());
        const PortalScreenshot shot = takePortalScreenshot(milliseconds(5000), -1);
        EXPECT_TRUE(shot.path.empty());
        EXPECT_NE(shot.problem.find("no session bus"), std::string::npos) << shot.problem;
    }
    {
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (empty / "nothing-here").string());
        const PortalScreenshot shot = takePortalScreenshot(milliseconds(5000), -1);
        EXPECT_TRUE(shot.path.empty());
        EXPECT_NE(shot.problem.find("cannot reach the session bus"), std::string::npos) << shot.problem;
    }
    std::filesystem::remove_all(empty);
}

TEST(PortalScreenshot, ABusThatNeverAnswersEndsAtTheTimeLimitOrAtTheStopDescriptor) {
    SilentBus silent;
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", silent.address());

    const PortalScreenshot late = takePortalScreenshot(milliseconds(300), -1);
    EXPECT_TRUE(late.path.empty());
    EXPECT_NE(late.problem.find("did not answer within 300 ms"), std::string::npos) << late.problem;

    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(write(stop[1], "x", 1), 1);
    const PortalScreenshot stopped = takePortalScreenshot(milliseconds(60000), stop[0]);
    EXPECT_TRUE(stopped.path.empty());
    EXPECT_NE(stopped.problem.find("asked to end"), std::string::npos) << stopped.problem;
    close(stop[0]);
    close(stop[1]);
}

}  // namespace
}  // namespace nib::gio
