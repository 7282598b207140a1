#pragma once
// The idle starter's settings (Linux): how long the session stays idle before the saver starts,
// and whether the screen is locked when it ends. Kept where Linux programs keep such things,
// $XDG_CONFIG_HOME/nibblers/starter.conf, as "key=value" lines; the starter is turned on by its
// XDG autostart entry, $XDG_CONFIG_HOME/autostart/nibblers-starter.desktop.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_location.hpp"

namespace nib::idle {

inline constexpr int kMinIdleMinutes = 1;
inline constexpr int kMaxIdleMinutes = 600;
inline constexpr int kDefaultIdleMinutes = 10;

struct StarterSettings {
    int idleMinutes = kDefaultIdleMinutes;
    bool lockWhenEnded = false;
    // The locker to run where the desktop has no lock of its own (sway): a program that stays
    // while the session is locked, such as "swaylock". Empty: the desktop's own lock.
    std::string lockCommand;
    bool operator==(const StarterSettings&) const = default;
};

struct ReadStarterSettings {
    StarterSettings settings;
    std::vector<std::string> problems;  // lines that were not understood, each said once
};

// Unknown keys and malformed values are reported and skipped; the minutes are clamped to
// [kMinIdleMinutes, kMaxIdleMinutes].
ReadStarterSettings parseStarterSettings(std::string_view text);
std::string formatStarterSettings(const StarterSettings& settings);

std::filesystem::path starterSettingsPath(const EnvironmentLookup& environment);
std::filesystem::path autostartEntryPath(const EnvironmentLookup& environment);

// The autostart entry that starts `program` (an absolute path) with the session.
std::string autostartEntry(const std::filesystem::path& program);

}  // namespace nib::idle
