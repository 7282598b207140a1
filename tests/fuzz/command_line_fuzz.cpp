// The Windows saver's command line as the system, a shortcut or a user may give it: the program
// path is dropped whole, a mode is always chosen, and a window handle is read or refused with a
// message, never a crash. (The parser holds no Windows call, so it is fuzzed on Linux.)
//
// Input: the command line's bytes; the same bytes, each widened, as the wide command line.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/win32/command_line.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib::win32;
    const std::string_view narrow(reinterpret_cast<const char*>(data), size);
    const std::wstring wide(narrow.begin(), narrow.end());

    const std::wstring_view arguments = argumentsAfterProgram(wide);
    nib::fuzz::check(arguments.size() <= wide.size(), "the arguments are part of the line");
    nib::fuzz::check(std::wstring_view(wide).substr(wide.size() - arguments.size()) == arguments,
                     "the arguments are the line's end");

    const Mode mode = chooseMode(narrow);
    nib::fuzz::check(mode == Mode::run || mode == Mode::preview || mode == Mode::configure ||
                         mode == Mode::changePassword || mode == Mode::none,
                     "a mode is chosen");

    const WindowHandleArgument handle = windowHandleArgument(narrow);
    if (handle.ok()) {
        nib::fuzz::check(narrow.size() > 3, "a handle follows the switch");
    } else {
        nib::fuzz::check(handle.handle == 0, "a refused handle is 0");
        nib::fuzz::check(handle.problem.find("window handle") != std::string::npos, "a refusal says what it refused");
    }
    return 0;
}
