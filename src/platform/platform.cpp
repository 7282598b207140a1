/*
 * Derives the path separator and settings location from a platform's hooks, passing its
 * environment lookup through as a callback.
 */
#include "platform/platform.hpp"

namespace nib {

char pathSeparator(const PlatformHooks& platform) { return platform.conventions() == Platform::windows ? '\\' : '/'; }

SettingsLocation settingsLocationOf(const PlatformHooks& platform) {
    return settingsLocation(
        platform.conventions(), [&platform](std::string_view name) { return platform.environmentVariable(name); },
        platform.executableFolder());
}

}  // namespace nib
