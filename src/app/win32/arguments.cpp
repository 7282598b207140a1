#include "app/win32/arguments.hpp"

namespace nib::win32 {

namespace {
bool blank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::wstring_view argumentsAfterProgram(std::wstring_view line) {
    std::size_t i = 0;
    if (!line.empty() && line.front() == L'"') {
        // The path runs to the closing quote; a missing one means the whole line is the path.
        const std::size_t close = line.find(L'"', 1);
        i = close == std::wstring_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !blank(line[i])) ++i;  // also the rest of a partly quoted path
    while (i < line.size() && blank(line[i])) ++i;
    return line.substr(i);
}

}  // namespace nib::win32
