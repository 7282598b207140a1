// nibblers-make-kind.exe: the Windows console program. Pictures read and the preview written by
// the Windows Imaging Component; strips read back through the Windows platform hooks.
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "win32/wic_frames.hpp"
#include "win32/win32_platform.hpp"
#include "app/make_kind/make_kind_command.hpp"
#include "win32/text.hpp"

// Its messages name files in UTF-8: a console shows them so while the program runs, and gets its
// own code page back afterwards.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) {
        if (previous_ != 0) SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        std::cout.flush();
        std::cerr.flush();
        if (previous_ != 0) SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
};

int main() {
    const Utf8Console console;
    try {
        // The wide command line: names outside the ANSI code page arrive whole, as UTF-8.
        int argc = 0;
        LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
        std::vector<std::string> args;
        for (int i = 1; argv != nullptr && i < argc; ++i) args.push_back(nib::win32::narrow(argv[i]));
        if (argv != nullptr) LocalFree(argv);
        const nib::win32::WicFrameLoader drawings;
        const nib::win32::Win32Platform hooks;
        const nib::MakeKindPlatform platform{
            hooks, drawings,
            [](const nib::Surface& s, const std::string& path) { return nib::win32::saveWicPng(s, path); }, "png"};
        return nib::makeKindCommand(args, platform, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "nibblers-make-kind: " << e.what() << "\n";
        return 1;
    }
}
