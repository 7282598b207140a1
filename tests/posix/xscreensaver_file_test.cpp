// ~/.xscreensaver as nibblers --add-to-xscreensaver and nibblers-settings read it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include "settings/xscreensaver_list.hpp"
#include "support/temp_folder.hpp"

namespace nib {
namespace {

class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& home) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_) {
            setenv("HOME", old_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> old_;
};

// What stands at ~/.xscreensaver instead of a file, be it a pipe, a device or a folder, is
// refused at once and named, and left as it was: a pipe is never waited on for a writer. Should
// a read wait all the same, writers opened here once it is overdue release it, so that the
// test fails instead of hanging.
TEST(XscreensaverFile, WhatIsNoFileAtTheUsersFileIsRefusedAtOnceAndNamed) {
    const struct {
        const char* what;
        const char* cause;
    } cases[] = {
        {"pipe", "it is a pipe, a device or a socket, not a file"},
        {"device", "it is a pipe, a device or a socket, not a file"},
        {"folder", "it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder home;
        const std::filesystem::path file = home / ".xscreensaver";
        if (std::string(c.what) == "pipe") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else if (std::string(c.what) == "device") {
            std::filesystem::create_symlink("/dev/zero", file);
        } else {
            std::filesystem::create_directories(file);
        }
        const ScopedHome scoped(home.path());
        auto listed = std::async(std::launch::async, [] {
            const XscreensaverStatus status = xscreensaverStatus("/usr/bin/nibblers");
            return std::make_pair(status, addToXscreensaver("/usr/bin/nibblers", false));
        });
        if (listed.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            do {
                const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            } while (listed.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
            FAIL() << "reading " << file << " waited for a writer";
        }
        const auto [status, outcome] = listed.get();
        EXPECT_NE(status, XscreensaverStatus::listed);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.problem, "cannot read " + file.string() + ": " + c.cause);
        EXPECT_TRUE(outcome.done.empty());
        const auto type = std::filesystem::symlink_status(file).type();
        EXPECT_EQ(type, std::string(c.what) == "pipe"     ? std::filesystem::file_type::fifo
                        : std::string(c.what) == "device" ? std::filesystem::file_type::symlink
                                                          : std::filesystem::file_type::directory);
    }
}

}  // namespace
}  // namespace nib
