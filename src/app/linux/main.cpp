// nibblers: the saver on Linux, on Wayland or X11. By itself it covers the whole screen (every
// output of a Wayland compositor); --window shows it in a window; --root, --window-id or
// XSCREENSAVER_WINDOW put it in a host's X11 window, as XScreenSaver runs its display modes.
// `nibblers --help` lists the options.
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

#include "posix/gdk_pictures.hpp"
#include "posix/posix_platform.hpp"
#include "wayland/saver_client.hpp"
#include "x11/saver_window.hpp"
#include "settings/project_info.hpp"
#include "settings/xscreensaver_list.hpp"
#include "posix/signals.hpp"
#include "app/linux/saver_options.hpp"
#include "app/linux/settings_program.hpp"
#include "settings/settings_location.hpp"
#include "settings/xscreensaver_list.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Replaces this process with the settings program, which reads and writes the same settings file
// (NIBBLERS_CONFIG and the rest of the environment go with it).
int configure(const nib::PlatformHooks& platform, const char* invokedAs) {
    const auto candidates = nib::settingsProgramCandidates(invokedAs ? invokedAs : "", platform.executableFolder());
    std::string looked;
    for (const std::filesystem::path& candidate : candidates) {
        if (!platform.fileExists(candidate.string()) || access(candidate.c_str(), X_OK) != 0) {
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
                 std::string(nib::kSettingsProgramName).c_str(),
                 looked.empty() ? " (nowhere to look)" : looked.c_str());
    return kExitFailed;
}

int run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
    const nib::GdkPictureLoader pictures;
    const nib::posix::PosixPlatform platform(pictures);
    const nib::LoadedSettings file = nib::readSettingsFile(nib::settingsLocationOf(platform));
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
        return configure(platform, argc > 0 ? argv[0] : nullptr);
    case nib::SaverAction::addToXscreensaver:
        return nib::addToXscreensaver(options.select, stdout, stderr);
    case nib::SaverAction::usageError:
        std::fprintf(stderr, "nibblers: %s; try 'nibblers --help'\n", options.problem.c_str());
        return kExitUsage;
    case nib::SaverAction::run:
        break;
    }
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const nib::DisplayChoice choice = nib::chooseDisplay(options, waylandDisplay && *waylandDisplay);
    if (!choice.display) {
        std::fprintf(stderr, "nibblers: %s; try 'nibblers --help'\n", choice.problem.c_str());
        return kExitUsage;
    }
    const nib::SaverDisplay display = *choice.display;
    if (!file.problem.empty()) std::fprintf(stderr, "nibblers: %s\n", file.problem.c_str());
    for (const std::string& line : options.corrections) std::fprintf(stderr, "nibblers: %s\n", line.c_str());
    const int status = display == nib::SaverDisplay::wayland ? nib::wayland::runSaver(options, platform)
                                                             : nib::x11::runSaver(options, platform);
    nib::posix::endBySignalReceived();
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
