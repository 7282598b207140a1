/*
 * Reads and writes starter.conf as trimmed "key=value" lines, works out where that file and the
 * autostart entry live from the environment, and writes the autostart entry's text. Parsing starts
 * from the defaults in StarterSettings and overwrites only the keys it understands, so an empty
 * text gives the defaults.
 */
#include "idle/starter_settings.hpp"

#include <algorithm>
#include <charconv>

namespace nib::idle {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so CRLF line ends and padding around
// "=" are accepted; a blank line becomes empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::filesystem::path configHome(const EnvironmentLookup& environment) {
    // A relative XDG_CONFIG_HOME is ignored; without HOME the result is ".config" relative to the
    // working folder.
    if (auto folder = environment("XDG_CONFIG_HOME"); folder && folder->is_absolute()) return *folder;
    if (auto home = environment("HOME")) return *home / ".config";
    return std::filesystem::path(".config");
}

}  // namespace

ReadStarterSettings parseStarterSettings(std::string_view text) {
    ReadStarterSettings read;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // With no newline left, the rest of the text is the last line; otherwise the newline is
        // consumed as well.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = trimmed(line.substr(0, equals));
        // A line without "=" gets no value and is reported below as not understood.
        const std::string_view value = equals == std::string_view::npos ? "" : trimmed(line.substr(equals + 1));
        bool understood = equals != std::string_view::npos;
        if (understood && key == "idle-minutes") {
            long minutes = 0;
            const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), minutes);
            // The whole value must be a number, so "10 min" or "" is rejected, and so is one too
            // large for long; an accepted "0" becomes 1 and "9999" becomes 600.
            understood = error == std::errc() && rest == value.data() + value.size();
            if (understood) {
                read.settings.idleMinutes =
                    static_cast<int>(std::clamp<long>(minutes, kMinIdleMinutes, kMaxIdleMinutes));
            }
        } else if (understood && key == "lock-when-ended") {
            // Only the exact words; "yes" or "1" is reported and the default stays.
            understood = value == "true" || value == "false";
            if (understood) read.settings.lockWhenEnded = value == "true";
        } else if (understood && key == "lock-command") {
            // Any value is taken, including an empty one, which means the desktop's own lock.
            read.settings.lockCommand = std::string(value);
        } else {
            understood = false;
        }
        // Each bad line is reported with its trimmed text; a repeated valid key is not reported,
        // and its last value wins.
        if (!understood) read.problems.push_back("not understood: " + std::string(line));
    }
    return read;
}

std::string formatStarterSettings(const StarterSettings& settings) {
    std::string text = "# Nibblers' idle starter (nibblers-starter); nibblers-settings writes this file.\n";
    text += "idle-minutes=" + std::to_string(settings.idleMinutes) + "\n";
    text += std::string("lock-when-ended=") + (settings.lockWhenEnded ? "true" : "false") + "\n";
    // An empty command is left out, which the parser reads back as the same empty default.
    if (!settings.lockCommand.empty()) text += "lock-command=" + settings.lockCommand + "\n";
    return text;
}

std::filesystem::path starterSettingsPath(const EnvironmentLookup& environment) {
    return configHome(environment) / "nibblers" / "starter.conf";
}

std::filesystem::path autostartEntryPath(const EnvironmentLookup& environment) {
    return configHome(environment) / "autostart" / "nibblers-starter.desktop";
}

std::string autostartEntry(const std::filesystem::path& program) {
    // Exec holds the path quoted, with the characters that quoting escapes escaped and % doubled
    // (field codes); then the value as a whole escapes backslashes and line ends. So a folder of
    // any name starts the same program.
    std::string exec = "\"";
    // First pass, for Exec's quoting: "/opt/a$b/50%" becomes "/opt/a\$b/50%%" inside double
    // quotes.
    for (const char c : program.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
        if (c == '%') exec += '%';
        exec += c;
    }
    exec += '"';
    std::string quoted;
    // Second pass, for the desktop-file value: each backslash is doubled, so the example is
    // written as "/opt/a\\$b/50%%".
    for (const char c : exec) {
        if (c == '\\') {
            quoted += "\\\\";
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Nibblers idle starter\n"
           "Comment=Starts the Nibblers screen saver when the session is idle\n"
           "Exec=" +
           quoted +
           "\n"
           "Icon=nibblers\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-Phase=Applications\n";
}

}  // namespace nib::idle
