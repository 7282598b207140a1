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
        systemError_ = std::strerror(error);
        refusal_ = error == ENOENT || error == ENOTDIR ? Refusal::missing : Refusal::cannotOpen;
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        systemError_ = std::strerror(errno);
        refusal_ = Refusal::cannotOpen;
    } else if (S_ISDIR(info.st_mode)) {
        refusal_ = Refusal::folder;
    } else if (!S_ISREG(info.st_mode)) {
        refusal_ = Refusal::notAFile;
    } else {
        refusal_ = Refusal::none;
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
            systemError_ = std::strerror(errno);
            return -1;
        }
    }
}

}  // namespace nib
