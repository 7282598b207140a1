#include "base/ordinary_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nib {

OrdinaryFile::OrdinaryFile(const std::filesystem::path& file) {
    // O_NONBLOCK: a pipe (or a link to one) opens at once instead of waiting for a writer, and
    // is then refused by what the open descriptor is. O_NOCTTY: a terminal never becomes ours.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        const int error = errno;
        cause_ = std::strerror(error);
        problem_ = error == ENOENT || error == ENOTDIR ? Problem::missing : Problem::cannotOpen;
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        cause_ = std::strerror(errno);
        problem_ = Problem::cannotOpen;
    } else if (S_ISDIR(info.st_mode)) {
        problem_ = Problem::folder;
    } else if (!S_ISREG(info.st_mode)) {
        problem_ = Problem::notAFile;
    } else {
        problem_ = Problem::none;
        size_ = static_cast<std::uint64_t>(info.st_size);
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

OrdinaryFile::~OrdinaryFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t OrdinaryFile::readAt(void* buffer, std::size_t count, std::uint64_t offset) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
        if (n >= 0) return n;
        if (errno != EINTR) {
            cause_ = std::strerror(errno);
            return -1;
        }
    }
}

}  // namespace nib
