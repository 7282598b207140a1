// nibblers: the saver on Linux and other X11 systems. By itself it covers the whole screen;
// --window shows it in a window; --root, --window-id or XSCREENSAVER_WINDOW put it in a host's
// window, as XScreenSaver runs its display modes. `nibblers --help` lists the options.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/x11/saver_window.hpp"
#include "system/x11/signals.hpp"
#include "settings/process_location.hpp"
#include "settings/project_info.hpp"
#include "settings/saver_options.hpp"
#include "settings/settings_program.hpp"
#include "settings/settings_location.hpp"
#include "settings/xscreensaver_list.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Replaces this process with the settings program, which reads and writes the same settings file
// (NIBBLERS_CONFIG and the rest of the environment go with it).
int configure(const char* invokedAs) {
    const auto candidates = nib::settingsProgramCandidates(invokedAs ? invokedAs : "", nib::executableFolder());
    std::string looked;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec) || access(candidate.c_str(), X_OK) != 0) {
            looked += "\n  " + candidate.string();
            continue;
        }
        std::string program = candidate.string();
        char* const arguments[] = {program.data(), nullptr};
        execv(program.c_str(), arguments);
        std::fprintf(stderr, "nibblers: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    std::fprintf(stderr, "nibblers: the settings program %s is not installed; looked for it as:%s\n",
                 std::string(nib::kSettingsProgramName).c_str(), looked.empty() ? " (nowhere to look)" : looked.c_str());
    return kExitFailed;
}

int run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
    const nib::LoadedSettings file = nib::readSettingsFile(nib::processSettingsLocation());
    const nib::SaverOptions options = nib::parseSaverOptions(
        arguments, file.settings, hostWindow ? std::optional<std::string_view>(hostWindow) : std::nullopt);
    switch (options.action) {
    case nib::SaverAction::help:
        std::fputs(nib::saverUsage().c_str(), stdout);
        return kExitOk;
    case nib::SaverAction::version:
        std::printf("nibblers %s\n", std::string(nib::kVersionText).c_str());
        return kExitOk;
    case nib::SaverAction::configure:
        return configure(argc > 0 ? argv[0] : nullptr);
    case nib::SaverAction::addToXscreensaver:
        return nib::addToXscreensaver(options.select, stdout, stderr);
    case nib::SaverAction::usageError:
        std::fprintf(stderr, "nibblers: %s\n\n%s", options.error.c_str(), nib::saverUsage().c_str());
        return kExitUsage;
    case nib::SaverAction::run:
        break;
    }
    if (!file.problem.empty()) std::fprintf(stderr, "nibblers: %s\n", file.problem.c_str());
    for (const std::string& line : options.corrections) std::fprintf(stderr, "nibblers: %s\n", line.c_str());
    const int status = nib::x11::runSaver(options);
    nib::x11::endBySignalReceived();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nibblers: %s\n", e.what());
    } catch (...) {
        std::fputs("nibblers: an unexpected error ended the program\n", stderr);
    }
    return kExitFailed;
}
