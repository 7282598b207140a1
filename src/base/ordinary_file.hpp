#pragma once
// A file a user named, held open for reading only when it is an ordinary file. It is opened
// without waiting and then asked what it is, never the other way round: a path checked by name
// and opened afterwards can be swapped for a pipe in between, and opening a pipe waits for a
// writer. A link to an ordinary file is followed; a link to a pipe or a device is refused like
// the pipe or the device itself.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace nib {

class OrdinaryFile {
public:
    enum class Problem {
        none,
        missing,  // nothing at the path
        folder,
        notAFile,    // a pipe, a device or a socket
        cannotOpen,  // anything else, such as no permission
    };

    explicit OrdinaryFile(const std::filesystem::path& file);
    // A name kept as text becomes a path through pathFromUtf8 (base/path_text.hpp).
    explicit OrdinaryFile(const std::string&) = delete;
    explicit OrdinaryFile(const char*) = delete;
    ~OrdinaryFile();
    OrdinaryFile(const OrdinaryFile&) = delete;
    OrdinaryFile& operator=(const OrdinaryFile&) = delete;

    Problem problem() const { return problem_; }
    bool ok() const { return problem_ == Problem::none; }
    // The system's words for the last failure to open or read ("No such file or directory").
    const std::string& cause() const { return cause_; }
    // The size when it was opened; the file may still grow or shrink while it is read.
    std::uint64_t size() const { return size_; }

    // Up to `count` bytes from `offset` into `buffer`: how many were read (0 at the end), or -1
    // on a failure, which cause() then names.
    std::ptrdiff_t readAt(void* buffer, std::size_t count, std::uint64_t offset);

private:
    Problem problem_ = Problem::cannotOpen;
    std::string cause_;
    std::uint64_t size_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace nib
