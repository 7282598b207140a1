#pragma once
// The settings file, "nibblersConfig.cfg": a header line, then one value per line in the order
// of Settings, then a path and a ratio per nibbler kind (the field format of base/fields.hpp).
//
// Reading never fails: a missing, short or malformed file gives all defaults. Saving goes
// through a temporary file beside the target that replaces it only once complete, so a failed
// save leaves the previous file whole.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.hpp"

namespace nib {

inline constexpr std::string_view kSettingsFileName = "nibblersConfig.cfg";

// Line 1 of the file. It holds no comma, so the reader takes it as one field.
std::string settingsHeader();

// The file's content for `settings`, written as the values stand; nullopt when there are more
// kinds than the file's 16-bit count holds (such settings cannot be written faithfully).
std::optional<std::string> formatSettings(const Settings& settings);

// The settings held by a file's content; nullopt when it is not a complete settings file (it
// ends early, a number is not a whole number or does not fit its setting, the kind count is
// below 1). Lines after the last ratio are ignored; kind 0's path is always the built-in one.
// No range is checked beyond that.
std::optional<Settings> parseSettings(std::string_view text);

// No settings file a user makes comes near this size (32767 kinds with long paths stay under
// 10 MB); a larger one is refused unread, as is anything but an ordinary file.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 32 * 1024 * 1024;

struct LoadedSettings {
    Settings settings;
    std::string problem;  // why the defaults were taken, naming the file; empty when it was read
                          // or when there is no file at all (the usual first start)
};

// The settings in `file`, or the defaults when it cannot be read as a settings file (missing,
// not an ordinary file, larger than kMaxSettingsFileBytes, or not a complete settings file).
LoadedSettings readSettingsFile(const std::filesystem::path& file);
// The same, without the reason.
Settings loadSettings(const std::filesystem::path& file);

struct SaveResult {
    std::string problem;         // which step failed and why, not meant for the user; empty when saved
    std::filesystem::path file;  // for a failure, the settings file that was not written
    std::string cause;           // for a failure, the system's words for what went wrong
    bool ok() const { return problem.empty(); }
};

// Writes `settings` to `file`, creating its folder if needed.
SaveResult saveSettings(const Settings& settings, const std::filesystem::path& file);

// The temporary file a save of `file` writes first.
std::filesystem::path temporaryFileFor(const std::filesystem::path& file);

}  // namespace nib
