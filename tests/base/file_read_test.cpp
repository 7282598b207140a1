#include "base/file_read.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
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

// Whatever stands at the path, the answer is a reason that names it, never a wait or a flood.
TEST(ReadFileBytes, RefusesWhatIsNoOrdinaryFileOrTooLarge) {
    TempFolder folder;
    writeBytes(folder / "eleven", "01234567890");
    std::filesystem::create_directories(folder / "folder");
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {folder / "missing", "no file "},
        {folder / "folder", " is a folder, not a file"},
        {folder / "eleven", " is larger than 10 bytes"},
    };
#ifndef _WIN32
    const auto pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back({pipe, " is a pipe, a device or a socket, not a file"});
    cases.push_back({"/dev/zero", " is a pipe, a device or a socket, not a file"});
#else
    // The system's device names count as no file at all there; either way they are never opened.
    cases.push_back({"NUL", "no file NUL"});
    cases.push_back({"CON", "no file CON"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const FileBytes read = readFileBytes(c.path, 10);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_NE(read.problem.find(displayPath(c.path)), std::string::npos) << read.problem;
        EXPECT_NE(read.problem.find(c.reason), std::string::npos) << read.problem;
        if (std::string(c.reason) != " is larger than 10 bytes") {
            EXPECT_EQ(notAFileReason(c.path), read.problem);
        }
    }
    EXPECT_EQ(notAFileReason(folder / "eleven"), "");
}

}  // namespace
}  // namespace nib
