/*
 * Reads the idle starter's state from its autostart entry and settings file, and applies a new
 * one. The settings and then the entry are written through a temporary file and a rename. The
 * running starter is then asked over the session bus to Reload, or the program is spawned when
 * none answers, or it is asked to Quit. Under GNOME it also reads and stores the screenshot
 * permission in the portal's PermissionStore. Each function that takes a connection from
 * sessionBus() drops its reference before returning.
 */
#include "posix/starter_control.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "base/file_read.hpp"
#include "posix/desktop_session.hpp"
#include "settings/process_location.hpp"

namespace nib::gio {
namespace {

// The starter's well-known bus name, which callStarter also passes as the interface name.
constexpr const char* kStarterName = "io.github.nibblers_saver.Starter";
constexpr const char* kStarterPath = "/io/github/nibblers_saver/Starter";

// Writes `text` to `file` through a temporary file beside it and a rename.
std::string writeWhole(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    // The temporary lies in the same folder, and the rename runs only after a successful write, so
    // a failed write leaves the old file as it was.
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing before the check makes a failure to flush the last bytes count as a failed write
        // too.
        out.close();
        if (!out) return "cannot write " + temporary.string() + ": " + std::strerror(errno);
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

// XDG_CURRENT_DESKTOP is a colon-separated list, matched whole entry by whole entry: for
// "ubuntu:GNOME", "ubuntu" fails, then "GNOME" matches; an unset variable matches nothing.
bool desktopIs(std::string_view wanted) {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view list = desktops ? desktops : "";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (list.substr(0, colon) == wanted) return true;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return false;
}

// Calls a method of the running starter; false when none runs (or the bus is missing).
bool callStarter(GDBusConnection* bus, const char* method) {
    if (!bus) return false;
    // NO_AUTO_START keeps the bus from activating a starter that is not running; any error,
    // including the 2000 ms timeout, gives no answer and so false.
    GVariant* answer = g_dbus_connection_call_sync(bus, kStarterName, kStarterPath, kStarterName, method, nullptr,
                                                   nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
    if (!answer) return false;
    g_variant_unref(answer);
    return true;
}

}  // namespace

StarterState readStarterState() {
    StarterState state;
    std::error_code ec;
    state.enabled = std::filesystem::exists(idle::autostartEntryPath(processEnvironment), ec);
    // A settings file that cannot be read leaves the default settings.
    const FileBytes file = readFileBytes(idle::starterSettingsPath(processEnvironment), 64 * 1024);
    if (file.ok()) state.settings = idle::parseStarterSettings(file.bytes).settings;
    return state;
}

std::string applyStarterState(const StarterState& state, const std::filesystem::path& starter) {
    // A copy, so that a swaylock path found below goes into the file but not back into the
    // caller's state.
    idle::StarterSettings settings = state.settings;
    // sway has no lock of its own to call: its usual locker, where installed, run while locked.
    if (settings.lockWhenEnded && settings.lockCommand.empty() && desktopIs("sway")) {
        if (gchar* swaylock = g_find_program_in_path("swaylock")) {
            settings.lockCommand = swaylock;
            g_free(swaylock);
        }
    }
    if (std::string problem =
            writeWhole(idle::starterSettingsPath(processEnvironment), idle::formatStarterSettings(settings));
        !problem.empty()) {
        return problem;
    }
    const std::filesystem::path entry = idle::autostartEntryPath(processEnvironment);
    // The settings are already written here; a null bus makes callStarter fail, so the program is
    // then spawned instead of reloaded.
    GDBusConnection* bus = sessionBus().bus;
    std::string problem;
    if (state.enabled) {
        problem = writeWhole(entry, idle::autostartEntry(starter));
        // Only when Reload gets no answer is the starter started afresh, with its output
        // discarded; without G_SPAWN_SEARCH_PATH, `starter` must be a path to the program.
        if (problem.empty() && !callStarter(bus, "Reload")) {
            std::string program = starter.string();
            char* argv[] = {program.data(), nullptr};
            GError* error = nullptr;
            const auto flags = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
            if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, &error)) {
                problem = "cannot start " + program + ": " + error->message;
                g_error_free(error);
            }
        }
    } else {
        std::error_code ec;
        // Removing an entry that is already gone is not an error; Quit is sent whether or not the
        // removal worked, and its answer is not used.
        std::filesystem::remove(entry, ec);
        if (ec) problem = "cannot remove " + entry.string() + ": " + ec.message();
        callStarter(bus, "Quit");
    }
    if (bus) g_object_unref(bus);
    return problem;
}

bool screenshotPermissionWanted() {
    if (!desktopIs("GNOME")) return false;
    GDBusConnection* bus = sessionBus().bus;
    if (!bus) return false;
    // Asks for the values stored under table "screenshot", id "screenshot"; the reply must have
    // type (as).
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
        "org.freedesktop.impl.portal.PermissionStore", "GetPermission",
        g_variant_new("(sss)", "screenshot", "screenshot", ""), G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, nullptr);
    // Any "yes" among the values counts as allowed; a failed call leaves this false, so the
    // permission then counts as wanted.
    bool allowed = false;
    if (answer) {
        GVariantIter* values = nullptr;
        g_variant_get(answer, "(as)", &values);
        const gchar* value = nullptr;
        while (g_variant_iter_next(values, "&s", &value)) allowed = allowed || std::strcmp(value, "yes") == 0;
        g_variant_iter_free(values);
        g_variant_unref(answer);
    }
    g_object_unref(bus);
    return !allowed;
}

std::string storeScreenshotPermission() {
    const SessionBus session = sessionBus();
    if (!session.bus) return session.problem;
    GDBusConnection* bus = session.bus;
    std::string problem;
    const gchar* yes[] = {"yes", nullptr};
    GError* error = nullptr;
    // "^as" takes the null-terminated `yes` array as the list of values to store.
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
        "org.freedesktop.impl.portal.PermissionStore", "SetPermission",
        g_variant_new("(sbss^as)", "screenshot", TRUE, "screenshot", "", yes), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, &error);
    if (answer) {
        g_variant_unref(answer);
    } else {
        problem = std::string("D-Bus: the PermissionStore did not store the screenshot permission: ") + error->message;
        g_error_free(error);
    }
    g_object_unref(bus);
    return problem;
}

}  // namespace nib::gio
