/*
 * On POSIX a path holds the UTF-8 bytes unchanged, in both directions.
 */
#include "base/path_text.hpp"

namespace nib {

std::filesystem::path pathFromUtf8(std::string_view name) { return std::filesystem::path(std::string(name)); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.native(); }

}  // namespace nib
