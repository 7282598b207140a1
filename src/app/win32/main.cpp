// nibblers.scr: the one program that Windows starts for every screen-saver duty.
#include <windows.h>

#include <exception>
#include <string>

#include "app/win32/command_line.hpp"
#include "dialogs/captions.hpp"
#include "dialogs/save_failure.hpp"
#include "win32/dialogs/preview.hpp"
#include "win32/dialogs/settings_dialog.hpp"
#include "win32/win32_platform.hpp"
#include "win32/saver_window.hpp"
#include "win32/saver_services.hpp"
#include "win32/text.hpp"

namespace {

using namespace nib;
using namespace nib::win32;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A GUI program has a standard error only when its starter gave it one (a redirection, or Wine
// started from a terminal); then a message goes there, so that nothing waits for a click.
bool writeToStandardError(const std::string& text) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return false;
    const std::string line = text + "\r\n";
    DWORD written = 0;
    return WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}

void reportError(const std::string& text, HWND owner = nullptr) {
    if (writeToStandardError(text)) return;
    MessageBoxW(owner, widen(text).c_str(), L"Error!", MB_OK | MB_ICONSTOP);
}

HWND windowFromHandle(std::int32_t handle) {
    // Window handles are 32-bit values on 64-bit Windows too, sign-extended.
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
}

int saverMode(HINSTANCE instance, const PlatformHooks& platform) {
    const Settings settings = loadSettings(settingsLocationOf(platform));
    runSaver(instance, settings, platform);
    return kExitOk;
}

int previewMode(HINSTANCE instance, const std::string& arguments) {
    const WindowHandleArgument parent = windowHandleArgument(arguments);
    if (!parent.ok()) {
        reportError(parent.problem + ". Windows starts the preview as: nibblers.scr /p <window handle>");
        return kExitUsage;
    }
    if (!runPreview(instance, windowFromHandle(parent.handle))) {
        // Often a race: the settings window closed before the preview started. Say it where
        // someone reads it, but never block with a message box.
        writeToStandardError("Nibblers: no preview, the window " + std::to_string(parent.handle) + " does not exist");
        return kExitFailed;
    }
    return kExitOk;
}

int configureMode(const PlatformHooks& platform, const std::string& arguments) {
    const SettingsLocation location = settingsLocationOf(platform);
    Settings settings = loadSettings(location);
    const WindowHandleArgument given = windowHandleArgument(arguments);  // "/c:<handle>"; often absent
    const HWND owner =
        given.ok() && IsWindow(windowFromHandle(given.handle)) ? windowFromHandle(given.handle) : nullptr;
    showSettingsDialog(owner, settings);
    const SaveResult saved = saveSettings(settings, location);
    if (!saved.ok()) {
        MessageBoxW(owner, widen(saveFailureText(saved)).c_str(), widen(captionText(DialogItem::errorTitle)).c_str(),
                    MB_OK | MB_ICONSTOP);
        return kExitFailed;
    }
    return kExitOk;
}

int changePasswordMode(const std::string& arguments) {
    const WindowHandleArgument parent = windowHandleArgument(arguments);
    if (!parent.ok()) {
        reportError(parent.problem + ". Windows asks for the password dialog as: nibblers.scr /a <window handle>");
        return kExitUsage;
    }
    const HWND window = windowFromHandle(parent.handle);
    changePassword(IsWindow(window) ? window : nullptr);
    return kExitOk;
}

int run(HINSTANCE instance) {
    const std::string arguments = narrow(argumentsAfterProgram(GetCommandLineW()));
    const Win32Platform platform;
    switch (chooseMode(arguments)) {
    case Mode::run:
        return saverMode(instance, platform);
    case Mode::preview:
        return previewMode(instance, arguments);
    case Mode::configure:
        return configureMode(platform, arguments);
    case Mode::changePassword:
        return changePasswordMode(arguments);
    case Mode::none:
        break;
    }
    return kExitOk;  // a switch that names no duty: end quietly
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    try {
        return run(instance);
    } catch (const std::exception& e) {
        reportError(std::string("Nibblers: ") + e.what());
    } catch (...) {
        reportError("Nibblers: an unexpected error ended the program");
    }
    return kExitFailed;
}
