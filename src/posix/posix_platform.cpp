/*
 * Implements the POSIX platform hooks by forwarding to the local time and process location
 * helpers, and builds random seeds.
 */
#include "posix/posix_platform.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "posix/local_time.hpp"
#include "settings/process_location.hpp"

namespace nib::posix {

double PosixPlatform::localSecondOfDay(long long secondsSinceEpoch) const {
    return posix::localSecondOfDay(secondsSinceEpoch);
}

// Puts 32 random-device bits in the high half, then XORs in steady-clock ticks and the process id,
// so the seed varies with the device, the time and the process.
std::uint64_t PosixPlatform::freshSeed() const {
    std::random_device device;
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32) ^ ticks ^ static_cast<std::uint64_t>(getpid());
}

std::filesystem::path PosixPlatform::executableFolder() const { return nib::executableFolder(); }

std::optional<std::filesystem::path> PosixPlatform::environmentVariable(std::string_view name) const {
    return processEnvironment(name);
}

// The error_code overload never throws: a missing path, a folder or a failed check all give false.
bool PosixPlatform::fileExists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace nib::posix
