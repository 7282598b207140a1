#pragma once
// Where this very process's program lives and what its environment says: the facts behind the
// PlatformHooks of the shells, implemented per system (settings/win32/, settings/posix/). The
// core only knows the rule, settingsLocation(), and reaches these through the hooks.
#include <filesystem>
#include <optional>
#include <string_view>

#include "settings/settings_location.hpp"

namespace nib {

// The folder holding the running program; empty when the system cannot say.
std::filesystem::path executableFolder();

// The value of one of this process's environment variables; nullopt when unset or empty.
std::optional<std::filesystem::path> processEnvironment(std::string_view name);

}  // namespace nib
