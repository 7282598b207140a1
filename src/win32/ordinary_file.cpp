/*
 * Opens a path for reading only when it names an ordinary disk file, and otherwise records why not
 * (missing, a folder, not a file, or unopenable) with the system's message as the cause. On
 * success the size and handle are kept, and the destructor closes the handle. readAt reads at an
 * explicit offset each time, so no file position is shared between reads.
 */
#include "base/ordinary_file.hpp"

#include <windows.h>

#include <system_error>

namespace nib {
namespace {

std::string systemMessage(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

}  // namespace

OrdinaryFile::OrdinaryFile(const std::filesystem::path& file) {
    // Opening never waits here: a pipe's name with no server fails at once. A folder cannot be
    // opened as a file at all, so the failure is told apart by what stands at the name.
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        cause_ = systemMessage(error);
        std::error_code ec;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            problem_ = Problem::missing;
        } else if (std::filesystem::is_directory(file, ec)) {
            problem_ = Problem::folder;
        } else {
            problem_ = Problem::cannotOpen;
        }
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Pipes, consoles and character devices land here; their handle is closed below.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        problem_ = Problem::notAFile;
    } else if (!::GetFileInformationByHandle(h, &info)) {
        cause_ = systemMessage(::GetLastError());
        problem_ = Problem::cannotOpen;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        problem_ = Problem::folder;
    } else {
        problem_ = Problem::none;
        // The size comes in two 32-bit halves: a high of 1 and a low of 5 give 4294967301 bytes.
        size_ = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
        handle_ = h;
        // This is the only path that keeps the handle; every other path falls through to
        // CloseHandle.
        return;
    }
    ::CloseHandle(h);
}

OrdinaryFile::~OrdinaryFile() {
    if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

std::ptrdiff_t OrdinaryFile::readAt(void* buffer, std::size_t count, std::uint64_t offset) {
    if (handle_ == nullptr) return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // A request is capped at 1 GiB so that it fits a DWORD, and the caller then gets a short count
    // and must read again.
    const DWORD ask = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!::ReadFile(static_cast<HANDLE>(handle_), buffer, ask, &got, &at)) {
        const DWORD error = ::GetLastError();
        // Reading at or past the end through an OVERLAPPED offset reports ERROR_HANDLE_EOF, which
        // is turned into 0 bytes, the end.
        if (error == ERROR_HANDLE_EOF) return 0;
        cause_ = systemMessage(error);
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

}  // namespace nib
