#pragma once
// Text at the edge between the core (UTF-8 std::string) and the wide Windows API: the one
// conversion every name passes on its way to the system (paths through pathFromUtf8, in
// base/path_text.hpp, which uses it). Built into the core, as that is.
#include <string>
#include <string_view>

namespace nib::win32 {

// UTF-8 to UTF-16. Text that is not valid UTF-8 (a file written by an older, ANSI program) is
// read in the ANSI code page instead, so no name is ever lost.
std::wstring widen(std::string_view text);
// UTF-16 to UTF-8.
std::string narrow(std::wstring_view text);

}  // namespace nib::win32
