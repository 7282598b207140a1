/*
 * Answers the platform hooks on Windows: most pass straight to shared helpers, the file check goes
 * through the wide API after UTF-8 conversion, and the picture loader is made lazily on first
 * request.
 */
#include "win32/win32_platform.hpp"

#include <windows.h>

#include "win32/local_time.hpp"
#include "settings/process_location.hpp"
#include "win32/text.hpp"

namespace nib::win32 {

double Win32Platform::localSecondOfDay(long long secondsSinceEpoch) const {
    return win32::localSecondOfDay(secondsSinceEpoch);
}

std::uint64_t Win32Platform::freshSeed() const {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // The process id in the upper 32 bits keeps two processes that read the same counter tick from
    // getting the same seed.
    return static_cast<std::uint64_t>(counter.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
}

std::filesystem::path Win32Platform::executableFolder() const { return nib::executableFolder(); }

std::optional<std::filesystem::path> Win32Platform::environmentVariable(std::string_view name) const {
    return processEnvironment(name);
}

bool Win32Platform::fileExists(const std::string& path) const {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    // False both for a path that cannot be found and for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

const PictureLoader& Win32Platform::pictures() const {
    // pictures_ is mutable so this const call can create it once; every later call returns that
    // same loader.
    if (!pictures_) pictures_.emplace();
    return *pictures_;
}

std::optional<Pixel> Win32Platform::desktopColor() const {
    return pixelFromColorRef(static_cast<std::int32_t>(GetSysColor(COLOR_BACKGROUND)));
}

}  // namespace nib::win32
