/*
 * Finds a Windows screen saver's argument string, picks the duty from its first two characters,
 * and reads the decimal window handle that follows for the duties that take one.
 * argumentsAfterProgram works on the wide command line. chooseMode and windowHandleArgument take
 * the argument string, and a handle that cannot be read comes back as 0 with a message.
 */
#include "app/win32/command_line.hpp"

#include <algorithm>
#include <limits>

namespace nib::win32 {
namespace {

bool blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Only spaces are trimmed, not tabs. An empty or all-space text gives an empty view.
std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

WindowHandleArgument handleProblem(std::string_view arguments, std::string_view fault) {
    return WindowHandleArgument{
        0, "Nibblers: the window handle in the command line \"" + std::string(arguments) + "\" " + std::string(fault)};
}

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

Mode chooseMode(std::string_view arguments) {
    const auto trimmed = trimSpaces(arguments);
    std::string key;
    // At most two characters count, so "/p 1234" gives "/p" and "/c:99" gives "/c". A lone "/"
    // matches nothing and gives Mode::none.
    for (const char c : trimmed.substr(0, 2)) key += lower(c);
    if (key.empty() || key == "/s") return Mode::run;
    if (key == "/p") return Mode::preview;
    if (key == "/c") return Mode::configure;
    if (key == "/a") return Mode::changePassword;
    return Mode::none;
}

WindowHandleArgument windowHandleArgument(std::string_view arguments) {
    // The first three characters are the switch and its separator ("/p " or "/c:"), so three or
    // fewer leave no handle.
    if (arguments.size() <= 3) return handleProblem(arguments, "is missing");
    auto digits = arguments.substr(3);
    // An all-blank rest gives npos, which min turns into an empty view instead of an out-of-range
    // substr. On an empty view, find_last_not_of's npos plus one wraps to 0.
    digits = digits.substr(std::min(digits.find_first_not_of(" \t"), digits.size()));
    digits = digits.substr(0, digits.find_last_not_of(" \t") + 1);

    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return handleProblem(arguments, "is not a number");
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return handleProblem(arguments, "is not a number");
        value = value * 10 + (c - '0');
        // The bound 2147483648 lets "-2147483648" read, and checking it after each digit keeps the
        // int64 product from overflowing.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return handleProblem(arguments, "is out of range");
        }
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return handleProblem(arguments, "is out of range");
    return WindowHandleArgument{static_cast<std::int32_t>(value), {}};
}

}  // namespace nib::win32
