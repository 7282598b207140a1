#include "base/file_read.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#endif

#include "support/temp_folder.hpp"

namespace nib {
namespace {

using testing::TempFolder;
using testing::writeBytes;

TEST(ReadFileBytes, ReadsAnOrdinaryFileUpToItsLimit) {
    TempFolder folder;
    writeBytes(folder / "ten", "0123456789");
    const FileBytes read = readFileBytes(folder / "ten", 10);
    EXPECT_TRUE(read.ok()) << read.problem;
    EXPECT_EQ(read.bytes, "0123456789");
    writeBytes(folder / "empty", "");
    EXPECT_TRUE(readFileBytes(folder / "empty", 0).ok());
    // Larger than the pieces it is read in.
    const std::string large(200000, 'x');
    writeBytes(folder / "large", large);
    EXPECT_EQ(readFileBytes(folder / "large", large.size()).bytes, large);
}

// Whatever stands at the path, the answer is a reason that names it, never a wait or a flood; and
// the same reason about "it", for a message that names the file itself.
TEST(ReadFileBytes, RefusesWhatIsNoOrdinaryFileOrTooLarge) {
    TempFolder folder;
    writeBytes(folder / "eleven", "01234567890");
    std::filesystem::create_directories(folder / "folder");
    struct Case {
        std::filesystem::path path;
        const char* problem;
        const char* cause;  // nullptr: as the system answers
    };
    std::vector<Case> cases = {
        {folder / "missing", "no file ", "there is no such file"},
        {folder / "folder", " is a folder, not a file", "it is a folder, not a file"},
        {folder / "eleven", " is larger than 10 bytes", "it holds more than the 10 bytes such a file may have here"},
    };
#ifndef _WIN32
    const auto pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back(
        {pipe, " is a pipe, a device or a socket, not a file", "it is a pipe, a device or a socket, not a file"});
    cases.push_back({"/dev/zero", " is a pipe, a device or a socket, not a file",
                     "it is a pipe, a device or a socket, not a file"});
#else
    // The system's device names count as no file at all there; either way they are never opened.
    cases.push_back({"NUL", "no file NUL", nullptr});
    cases.push_back({"CON", "no file CON", nullptr});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const FileBytes read = readFileBytes(c.path, 10);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_NE(read.problem.find(displayPath(c.path)), std::string::npos) << read.problem;
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        EXPECT_FALSE(read.cause.empty());
        if (c.cause) {
            EXPECT_EQ(read.cause, c.cause);
        }
        if (std::string(c.problem) != " is larger than 10 bytes") {
            EXPECT_EQ(notAFileProblem(c.path), read.problem);
        }
    }
    EXPECT_EQ(notAFileProblem(folder / "eleven"), "");
}

#ifndef _WIN32
// Links are followed to what they name: a picture kept behind a link is read, a link to a pipe or
// a device is refused like the pipe or the device.
TEST(ReadFileBytes, FollowsLinksOnlyToOrdinaryFiles) {
    TempFolder folder;
    writeBytes(folder / "ten", "0123456789");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "ten", folder / "to_file");
    std::filesystem::create_symlink(folder / "pipe", folder / "to_pipe");
    std::filesystem::create_symlink("/dev/zero", folder / "to_device");
    EXPECT_EQ(readFileBytes(folder / "to_file", 10).bytes, "0123456789");
    for (const char* name : {"to_pipe", "to_device"}) {
        const FileBytes read = readFileBytes(folder / name, 10);
        EXPECT_NE(read.problem.find(" is a pipe, a device or a socket, not a file"), std::string::npos) << read.problem;
    }
}

// The name is swapped between an ordinary file and a pipe while it is read, over and over: every
// read gives the file's bytes or refuses the pipe, and none waits for a writer. Reading that
// checks the name and opens it afterwards sooner or later opens the pipe and waits; the writer
// opened here once the reads are overdue releases it so that the test fails instead of hanging.
TEST(ReadFileBytes, APathSwappedForAPipeNeverBlocks) {
    TempFolder folder;
    const auto file = folder / "file";
    const auto pipe = folder / "pipe";
    const auto named = folder / "named";
    const auto spare = folder / "spare";
    writeBytes(file, "0123456789");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::copy_file(file, named);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        // A hard link and a rename: the name always stands for one or the other, never nothing.
        for (bool toPipe = true; !stop; toPipe = !toPipe) {
            std::error_code ec;
            std::filesystem::remove(spare, ec);
            std::filesystem::create_hard_link(toPipe ? pipe : file, spare, ec);
            std::filesystem::rename(spare, named, ec);
        }
    });
    struct Counts {
        int bytes = 0;
        int refused = 0;
        std::string wrong;
    };
    auto reads = std::async(std::launch::async, [&] {
        Counts counts;
        for (int i = 0; i < 20000 && counts.wrong.empty(); ++i) {
            const FileBytes read = readFileBytes(named, 10);
            if (read.ok() && read.bytes == "0123456789") {
                ++counts.bytes;
            } else if (read.problem.find(" is a pipe, a device or a socket, not a file") != std::string::npos) {
                ++counts.refused;
            } else {
                counts.wrong = read.ok() ? "read " + read.bytes : read.problem;
            }
        }
        return counts;
    });
    const bool finished = reads.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    stop = true;
    swapper.join();
    for (int tries = 0; !finished && tries < 100; ++tries) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        if (reads.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
    }
    const Counts counts = reads.get();
    EXPECT_TRUE(finished) << "a read waited on the pipe";
    EXPECT_EQ(counts.wrong, "");
    EXPECT_GT(counts.bytes, 0);
}
#endif

}  // namespace
}  // namespace nib
