#include "settings/settings_location.hpp"

#include <string>
#include <system_error>

namespace nib {
namespace {

std::optional<std::filesystem::path> perUserFolder(Platform platform, const EnvironmentLookup& environment) {
    if (platform == Platform::windows) {
        if (const auto appData = environment("APPDATA")) return *appData / "Nibblers";
        return std::nullopt;
    }
    // The XDG rules ignore a relative XDG_CONFIG_HOME. Checked on the text, so that the rule is
    // the same whichever system runs the tests.
    if (const auto config = environment("XDG_CONFIG_HOME");
        config && !config->empty() && config->native().front() == '/') {
        return *config / "nibblers";
    }
    if (const auto home = environment("HOME")) return *home / ".config" / "nibblers";
    return std::nullopt;
}

}  // namespace

SettingsLocation settingsLocation(Platform platform, const EnvironmentLookup& environment,
                                  const std::filesystem::path& executableFolder) {
    if (const auto chosen = environment("NIBBLERS_CONFIG")) return SettingsLocation{*chosen, std::nullopt};
    const auto besideProgram = executableFolder / kSettingsFileName;
    if (const auto folder = perUserFolder(platform, environment)) {
        return SettingsLocation{*folder / kSettingsFileName, besideProgram};
    }
    // No per-user folder can be named: keep the file beside the program, as earlier versions did.
    return SettingsLocation{besideProgram, std::nullopt};
}

std::filesystem::path fileToRead(const SettingsLocation& location) {
    std::error_code ec;
    if (location.legacy && !std::filesystem::exists(location.file, ec) &&
        std::filesystem::exists(*location.legacy, ec)) {
        return *location.legacy;
    }
    return location.file;
}

LoadedSettings readSettingsFile(const SettingsLocation& location) {
    try {
        return readSettingsFile(fileToRead(location));
    } catch (const std::exception& e) {
        return {Settings{}, std::string("settings: ") + e.what() + "; using the defaults"};
    }
}

Settings loadSettings(const SettingsLocation& location) { return readSettingsFile(location).settings; }

SaveResult saveSettings(const Settings& settings, const SettingsLocation& location) {
    return saveSettings(settings, location.file);
}

}  // namespace nib
