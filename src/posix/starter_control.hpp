#pragma once
// What nibblers-settings does for the idle starter (GIO, no GTK): reads and writes its settings
// and its XDG autostart entry, starts, reloads or ends the running starter at once, and stores
// GNOME's screenshot permission once the user agreed to it in our own dialog.
#include <filesystem>
#include <string>

#include "idle/starter_settings.hpp"

namespace nib::gio {

struct StarterState {
    bool enabled = false;  // its autostart entry exists
    idle::StarterSettings settings;
};

StarterState readStarterState();

// Writes the settings (through a temporary file) and writes or removes the autostart entry for
// `starter`, then starts the starter, has the running one read its settings again, or ends it.
// Empty, or what failed.
std::string applyStarterState(const StarterState& state, const std::filesystem::path& starter);

// GNOME runs (XDG_CURRENT_DESKTOP) and its portal would ask before each screenshot: the
// permission is not stored in the PermissionStore.
bool screenshotPermissionWanted();

// Stores the permission GNOME's portal asks for (table "screenshot", id "screenshot", every
// application, "yes"). Empty, or what failed.
std::string storeScreenshotPermission();

}  // namespace nib::gio
