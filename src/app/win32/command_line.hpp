#pragma once
// The command line of a Windows screen saver: what the system asks of it. "/s" or nothing runs
// it, "/p <handle>" previews it inside another window, "/c" (also "/c:<handle>") configures it,
// "/a <handle>" changes the password.
#include <cstdint>
#include <string>
#include <string_view>

namespace nib::win32 {

// The program's argument string: the command line without the program's own path. Drops the
// path (quoted, as in "C:\Program Files\nibblers.scr", or up to the first blank) and the blanks
// after it; the rest is returned untouched, trailing blanks included.
std::wstring_view argumentsAfterProgram(std::wstring_view commandLine);

enum class Mode { run, preview, configure, changePassword, none };

// Trims spaces, lower-cases and compares the first two characters of the argument string;
// anything unknown is Mode::none, on which the program ends quietly.
Mode chooseMode(std::string_view arguments);

struct WindowHandleArgument {
    std::int32_t handle = 0;
    std::string problem;  // empty when `handle` was read; otherwise a message for the user
    bool ok() const { return problem.empty(); }
};

// The window handle of "/p" and "/a": the text after the first three characters of the
// untrimmed argument string, a decimal 32-bit integer (blanks around it allowed).
WindowHandleArgument windowHandleArgument(std::string_view arguments);

}  // namespace nib::win32
