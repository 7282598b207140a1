#include "base/path_text.hpp"

#include "win32/text.hpp"

namespace nib {

std::filesystem::path pathFromUtf8(std::string_view name) { return std::filesystem::path(win32::widen(name)); }

// Not path::u8string(), which throws on a name Windows allows but UTF-16 does not (a lone
// surrogate); narrow() gives U+FFFD for it instead.
std::string utf8FromPath(const std::filesystem::path& path) { return win32::narrow(path.native()); }

}  // namespace nib
