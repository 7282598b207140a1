// nibblers: the saver on Linux, on Wayland or X11. By itself it covers the whole screen (every
// output of a Wayland compositor); --window shows it in a window; --root, --window-id or
// XSCREENSAVER_WINDOW put it in a host's X11 window, as XScreenSaver runs its display modes.
// `nibblers --help` lists the options.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/linux/saver_options.hpp"
#include "app/linux/settings_program.hpp"
#include "base/printable.hpp"
#include "posix/gdk_pictures.hpp"
#include "posix/one_saver.hpp"
#include "posix/posix_platform.hpp"
#include "posix/signals.hpp"
#include "settings/project_info.hpp"
#include "settings/settings_location.hpp"
#include "settings/xscreensaver_list.hpp"
#include "wayland/portal_screenshot.hpp"
#include "wayland/saver_client.hpp"
#include "x11/saver_window.hpp"

namespace {

// Exit statuses: 0 for success, and also for a saver that steps aside because another one holds
// the display; 1 for failures; 2 for usage errors from the command line or from the display
// choice.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Replaces this process with the settings program, which reads and writes the same settings file
// (NIBBLERS_CONFIG and the rest of the environment go with it).
int configure(const nib::PlatformHooks& platform, const char* invokedAs) {
    // The candidates come from the name the program was invoked as and from the folder of the
    // running executable. When argv[0] is missing, an empty name is passed. The candidates are
    // tried in order.
    const auto candidates = nib::settingsProgramCandidates(invokedAs ? invokedAs : "", platform.executableFolder());
    std::string looked;
    for (const std::filesystem::path& candidate : candidates) {
        // A candidate that is absent, or that this user may not execute, is skipped and added to
        // the list in the final message. Checking access first means execv is only reached for a
        // file that can be run.
        if (!platform.fileExists(candidate.string()) || access(candidate.c_str(), X_OK) != 0) {
            looked += "\n  " + candidate.string();
            continue;
        }
        std::string program = candidate.string();
        // execv needs a null-terminated argument vector. The settings program gets only its own
        // path as argv[0] and no options; program.data() gives the writable char* that execv's
        // signature asks for.
        char* const arguments[] = {program.data(), nullptr};
        // A successful execv never returns, so the next line runs only when the exec itself failed
        // and errno tells why. Later candidates are not tried after such a failure.
        execv(program.c_str(), arguments);
        std::fprintf(stderr, "nibblers: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    // Reached only when every candidate was skipped. "looked" then holds each skipped path on its
    // own indented line.
    std::fprintf(stderr, "nibblers: the settings program %s is not installed; looked for it as:%s\n",
                 std::string(nib::kSettingsProgramName).c_str(),
                 looked.empty() ? " (nowhere to look)" : looked.c_str());
    return kExitFailed;
}

// Every diagnostic goes to stderr behind the program's name. The text passes through printable(),
// since it can carry file contents, file names or environment values.
void say(const std::string& line) { std::fprintf(stderr, "nibblers: %s\n", nib::printable(line).c_str()); }

// An unset variable and an empty one both give an empty string, so callers treat them alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The X11 saver's request: where it draws, and the run's settings.
nib::x11::SaverRequest x11Request(const nib::SaverOptions& options) {
    nib::x11::SaverRequest request;
    switch (options.placement) {
    case nib::SaverPlacement::fullScreen:
        request.place = nib::x11::SaverRequest::Place::fullScreen;
        break;
    case nib::SaverPlacement::window:
        request.place = nib::x11::SaverRequest::Place::window;
        break;
    case nib::SaverPlacement::host:
        request.place = nib::x11::SaverRequest::Place::host;
        break;
    }
    request.hostWindow = options.hostWindow;
    request.settings = options.settings;
    request.seed = options.seed;
    return request;
}

// One saver per session: a saver over the whole screen claims its display first, and ends at once
// when another one holds it. Savers in a host's window or a window of their own claim nothing.
// True when this one is to run.
bool claimDisplay(nib::SaverDisplay display, const nib::SaverOptions& options,
                  std::unique_ptr<nib::posix::DisplayClaim>& claim) {
    // An X11 saver in a window of its own or in a host's window returns true at once and leaves
    // claim empty. Wayland savers and full-screen X11 savers always try to claim.
    if (display == nib::SaverDisplay::x11 && options.placement != nib::SaverPlacement::fullScreen) return true;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    // The key names the display being claimed. For Wayland it is built from WAYLAND_DISPLAY and
    // the runtime folder; for X11 it is built from DISPLAY.
    const std::string key = display == nib::SaverDisplay::wayland
                                ? nib::posix::waylandDisplayKey(environment("WAYLAND_DISPLAY"), runtime)
                                : nib::posix::x11DisplayKey(environment("DISPLAY"));
    nib::posix::ClaimResult result = nib::posix::claimDisplay(key, runtime);
    if (result.otherSaver) {
        say("another saver runs on this display already" +
            (result.otherProcess ? " (process " + std::to_string(*result.otherProcess) + ")" : std::string()) +
            "; this one ends");
        return false;
    }
    // Not being able to check is no reason to stop. The problem is reported and the saver runs
    // with whatever claim the result holds.
    if (!result.problem.empty()) say("cannot tell whether another saver runs on this display: " + result.problem);
    // The claim is moved out to run's local, so it stays held for as long as the saver runs.
    claim = std::move(result.claim);
    return true;
}

int run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // XSCREENSAVER_WINDOW is read here but applied inside parseSaverOptions, which ignores it
    // after --window or --window-id.
    const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
    const nib::GdkPictureLoader pictures;
    const nib::posix::PosixPlatform platform(pictures);
    // The settings file is read before the options because options override its values. Its
    // problem is reported only once the saver is really about to run.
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
        // With argc 0 there is no argv[0], and configure then looks for the program with an empty
        // name.
        return configure(platform, argc > 0 ? argv[0] : nullptr);
    case nib::SaverAction::addToXscreensaver:
        return nib::addToXscreensaver(options.select, stdout, stderr);
    case nib::SaverAction::allowScreenshots: {
        // The wait for an answer is bounded at 60 seconds, and the signals' descriptor lets an
        // ending signal cut it short.
        const nib::posix::EndingSignals signals;
        const nib::gio::PermissionAnswer answer =
            nib::gio::askForScreenshotPermission(std::chrono::seconds(60), signals.fd());
        std::printf("nibblers: %s\n", nib::printable(answer.said).c_str());
        // Success when no permission was needed at all, or when it was allowed; any other answer
        // gives status 1.
        return !answer.needed || answer.permission == nib::wayland::ScreenshotPermission::allowed ? kExitOk
                                                                                                  : kExitFailed;
    }
    case nib::SaverAction::usageError:
        std::fprintf(stderr, "nibblers: %s; try 'nibblers --help'\n", nib::printable(options.problem).c_str());
        return kExitUsage;
    case nib::SaverAction::run:
        break;
    }
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY counts as unset.
    const nib::DisplayChoice choice = nib::chooseDisplay(options, waylandDisplay && *waylandDisplay);
    if (!choice.display) {
        std::fprintf(stderr, "nibblers: %s; try 'nibblers --help'\n", choice.problem.c_str());
        return kExitUsage;
    }
    const nib::SaverDisplay display = *choice.display;
    // Reported only after the display choice succeeded, so help, version and usage errors say
    // nothing about the settings file.
    if (!file.problem.empty()) say(file.problem);
    for (const std::string& line : options.corrections) say(line);
    std::unique_ptr<nib::posix::DisplayClaim> claim;
    // Losing the claim to another saver is not an error, so the exit status is 0.
    if (!claimDisplay(display, options, claim)) return kExitOk;
    const int status = display == nib::SaverDisplay::wayland
                           ? nib::wayland::runSaver({options.settings, options.seed}, pictures)
                           : nib::x11::runSaver(x11Request(options), pictures);
    // Runs once the saver has returned and while the display claim is still held; the claim is
    // released only as run returns.
    nib::posix::endBySignalReceived();
    return status;
}

}  // namespace

// Any exception that leaves run is reported, and the program ends with status 1. The catch-all
// covers throws of types not derived from std::exception.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        say(e.what());
    } catch (...) {
        std::fputs("nibblers: an unexpected error ended the program\n", stderr);
    }
    return kExitFailed;
}
