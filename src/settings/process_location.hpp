#pragma once
// The settings file of this very process: where its program lives and what its environment says.
// Each shell implements this for its platform (settings/win32/, settings/x11/); the core only
// knows the rule, settingsLocation().
#include <filesystem>
#include <optional>
#include <string_view>

#include "settings/settings_location.hpp"

namespace nib {

// The folder holding the running program; empty when the system cannot say.
std::filesystem::path executableFolder();

// The value of one of this process's environment variables; nullopt when unset or empty.
std::optional<std::filesystem::path> processEnvironment(std::string_view name);

// settingsLocation() for this process, its platform and its environment.
SettingsLocation processSettingsLocation();

}  // namespace nib
