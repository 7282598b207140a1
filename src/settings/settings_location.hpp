#pragma once
// Where the settings file lives. Screen savers sit in folders a normal user cannot write to, so
// the file is kept per user:
//   Windows:    %APPDATA%\Nibblers\nibblersConfig.cfg
//   elsewhere:  $XDG_CONFIG_HOME/nibblers/nibblersConfig.cfg (default ~/.config/nibblers/...)
// A file of the same name beside the program (where earlier versions kept it) is still read
// while the per-user file does not exist. NIBBLERS_CONFIG, when set, names the one file to read
// and write instead.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "settings/settings.hpp"
#include "settings/settings_file.hpp"

namespace nib {

enum class Platform { windows, posix };

// The value of an environment variable; nullopt when it is unset or empty.
using EnvironmentLookup = std::function<std::optional<std::filesystem::path>(std::string_view name)>;

struct SettingsLocation {
    std::filesystem::path file;                   // read from and written to
    std::optional<std::filesystem::path> legacy;  // read instead while `file` does not exist
};

// `executableFolder` is the folder holding the running program, as the shell reports it.
SettingsLocation settingsLocation(Platform platform, const EnvironmentLookup& environment,
                                  const std::filesystem::path& executableFolder);

// The file loadSettings reads: `file`, or the legacy file when only that one exists.
std::filesystem::path fileToRead(const SettingsLocation& location);

Settings loadSettings(const SettingsLocation& location);
LoadedSettings readSettingsFile(const SettingsLocation& location);
SaveResult saveSettings(const Settings& settings, const SettingsLocation& location);

}  // namespace nib
