/*
 * Tests how takePortalScreenshot fails without a working portal, and PortalPicture's rules for
 * removing the file a portal wrote. ScopedEnv points the session bus variables at nothing, or at a
 * SilentBus that accepts connections and never replies. The call must then end by its own time
 * limit or by a readable stop descriptor. The PortalFiles fixture writes files into a per-process
 * folder before and after a recorded request time. PortalPicture must keep any file older than the
 * request, reached by a link, having a second name, or replaced after it was opened, and remove
 * only the fresh one.
 */
#include "wayland/portal_screenshot.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace nib::gio {
namespace {

using std::chrono::milliseconds;

// Sets an environment variable (or unsets it) for one test, and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string at once, because the pointer getenv returns may be
    // overwritten by the setenv below. name is kept only as a pointer, so it must outlive the
    // object.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Restoring in the destructor puts the variable back even when an ASSERT leaves the test
    // early, and nested objects undo in reverse order.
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
        // The process id keeps concurrent test processes from sharing one socket path.
        dir_ = std::filesystem::temp_directory_path() / ("nibblers-silent-bus-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "bus").string();
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte is left for the terminating NUL, which the zero-initialised address already
        // holds.
        path_.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // The kernel completes connections into this backlog without any accept. Nothing is ever
        // read or written, so a client connects and then waits for an answer that never comes.
        EXPECT_EQ(listen(fd_, 4), 0);
    }
    ~SilentBus() {
        close(fd_);
        std::filesystem::remove_all(dir_);
    }
    // Given in the D-Bus address form that DBUS_SESSION_BUS_ADDRESS takes.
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
        // With no address and a runtime directory holding no bus socket, no session bus can be
        // found.
        ScopedEnv runtime("XDG_RUNTIME_DIR", empty.string());
        const PortalScreenshot shot = takePortalScreenshot(milliseconds(5000), -1);
        EXPECT_TRUE(shot.path.empty());
        EXPECT_NE(shot.problem.find("no session bus"), std::string::npos) << shot.problem;
    }
    {
        // Both variables were restored when the first scope closed. The address names a path with
        // no socket, which must give a different message from having no address at all.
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

    // With -1 the only way out is the 300 ms limit, and the message quotes that limit.
    const PortalScreenshot late = takePortalScreenshot(milliseconds(300), -1);
    EXPECT_TRUE(late.path.empty());
    EXPECT_NE(late.problem.find("did not answer within 300 ms"), std::string::npos) << late.problem;

    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    // The byte is written before the call, so the stop end is readable at once. The 60 s limit is
    // far away, so only the descriptor can explain a prompt return.
    ASSERT_EQ(write(stop[1], "x", 1), 1);
    const PortalScreenshot stopped = takePortalScreenshot(milliseconds(60000), stop[0]);
    EXPECT_TRUE(stopped.path.empty());
    EXPECT_NE(stopped.problem.find("asked to end"), std::string::npos) << stopped.problem;
    close(stop[0]);
    close(stop[1]);
}

}  // namespace
}  // namespace nib::gio

namespace nib::gio {
namespace {

class PortalFiles : public ::testing::Test {
protected:
    PortalFiles() {
        // Per-process folder, removed with everything in it when each test ends.
        folder_ = std::filesystem::temp_directory_path() / ("nibblers-portal-files-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    ~PortalFiles() override { std::filesystem::remove_all(folder_); }
    std::string write(const std::string& name) {
        const std::string path = (folder_ / name).string();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("picture", file);
        std::fclose(file);
        return path;
    }
    // Reads the coarse real-time clock; the sleeps around the request time are long enough for it
    // to step.
    static timespec now() {
        timespec t{};
        clock_gettime(CLOCK_REALTIME_COARSE, &t);
        return t;
    }
    std::filesystem::path folder_;
};

// Only the file written for our request goes: made after it, an ordinary file of ours with no
// other name, still under the name it was read by.
TEST_F(PortalFiles, OnlyTheFileWrittenForOurRequestIsRemoved) {
    const std::string before = write("Screenshot.png");
    usleep(20000);  // the coarse clock moves on
    const timespec asked = now();
    // Sleeping on both sides puts before strictly earlier and fresh strictly later than asked,
    // even at the coarse clock's resolution.
    usleep(20000);
    const std::string fresh = write("Screenshot-1.png");
    {
        PortalPicture older(before, asked);
        // The older file can still be opened for reading; remove keeps it and returns the reason
        // instead of an empty string.
        EXPECT_FALSE(older.readablePath().empty());
        EXPECT_FALSE(older.ours());
        EXPECT_EQ(older.remove(), "it is older than the request");
    }
    EXPECT_TRUE(std::filesystem::exists(before));
    {
        PortalPicture ours(fresh, asked);
        // whyKept is printed only to explain a failure.
        EXPECT_TRUE(ours.ours()) << ours.whyKept();
        std::ifstream read(ours.readablePath());
        std::string text;
        read >> text;
        EXPECT_EQ(text, "picture");
        // An empty string is remove's answer for success.
        EXPECT_EQ(ours.remove(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // A link is not followed; a file with a second name, or one put in its place after it was
    // opened, stays.
    const std::string target = write("Screenshot-2.png");
    std::filesystem::create_symlink(target, folder_ / "link.png");
    PortalPicture link((folder_ / "link.png").string(), asked);
    // A link is refused even for reading, and remove names a reason.
    EXPECT_TRUE(link.readablePath().empty());
    EXPECT_NE(link.remove(), "");
    // target was written after asked, so only the extra name keeps it.
    std::filesystem::create_hard_link(target, folder_ / "second-name.png");
    PortalPicture named(target, asked);
    EXPECT_EQ(named.remove(), "it has other names too");
    std::filesystem::remove(folder_ / "second-name.png");
    // swapped settles on the file under target now. That file is then deleted and a new one
    // written under the same name, which remove must notice and keep.
    PortalPicture swapped(target, asked);
    std::filesystem::remove(target);
    write("Screenshot-2.png");
    EXPECT_EQ(swapped.remove(), "another file has taken its name");
    EXPECT_TRUE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace nib::gio
