/*
 * Finds the running program's folder through /proc/self/exe, and reads environment variables.
 */
#include "settings/process_location.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

namespace nib {

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path when the link cannot be read.
    return ec ? std::filesystem::path{} : program.parent_path();
}

std::optional<std::filesystem::path> processEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    // An unset variable and an empty one both give nullopt.
    if (value == nullptr || *value == 0) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace nib
