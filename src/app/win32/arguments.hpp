#pragma once
// The program's argument string: the command line without the program's own path.
#include <string_view>

namespace nib::win32 {

// Drops the program path (quoted, as in "C:\Program Files\nibblers.scr", or up to the first blank)
// and the blanks after it; the rest is returned untouched, trailing blanks included.
std::wstring_view argumentsAfterProgram(std::wstring_view commandLine);

}  // namespace nib::win32
