/*
 * Tests reading and writing the starter's settings text, where the settings and autostart files
 * live, and how the autostart entry quotes the program path.
 */
#include "idle/starter_settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace nib::idle {
namespace {

// Spaces and a trailing \r around values are trimmed. Out-of-range minutes are clamped to
// kMinIdleMinutes .. kMaxIdleMinutes. Each unreadable line counts as one problem and leaves that
// setting at its default. "5x" is refused outright, not read as 5.
TEST(StarterSettings, ReadsWhatItWritesAndReportsWhatItDoesNotUnderstand) {
    const struct {
        const char* text;
        StarterSettings expected;
        std::size_t problems;
    } cases[] = {
        {"", {}, 0},
        {"# a comment\n\nidle-minutes=5\nlock-when-ended=true\n", {5, true, ""}, 0},
        {"idle-minutes = 7 \r\nlock-command=swaylock -c 000000\n", {7, false, "swaylock -c 000000"}, 0},
        {"idle-minutes=0\n", {kMinIdleMinutes, false, ""}, 0},
        {"idle-minutes=100000\n", {kMaxIdleMinutes, false, ""}, 0},
        {"idle-minutes=ten\nidle-minutes=\nlock-when-ended=yes\ncolour=red\nno equals sign\n", {}, 5},
        {"idle-minutes=5x\n", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ReadStarterSettings read = parseStarterSettings(c.text);
        EXPECT_EQ(read.settings, c.expected);
        EXPECT_EQ(read.problems.size(), c.problems);
    }
    const StarterSettings settings{42, true, "swaylock -f"};
    // Formatting then parsing gives the same settings back.
    EXPECT_EQ(parseStarterSettings(formatStarterSettings(settings)).settings, settings);
}

TEST(StarterSettings, LiveInTheUsersConfigurationFolder) {
    const std::map<std::string, std::string> withConfigHome = {{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}};
    // XDG_CONFIG_HOME is used only when it is an absolute path. The relative value here falls back
    // to HOME plus .config.
    const std::map<std::string, std::string> withHome = {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "relative"}};
    const auto lookup = [](const std::map<std::string, std::string>& variables) {
        return [&variables](std::string_view name) -> std::optional<std::filesystem::path> {
            const auto it = variables.find(std::string(name));
            if (it == variables.end()) return std::nullopt;
            return std::filesystem::path(it->second);
        };
    };
    EXPECT_EQ(starterSettingsPath(lookup(withConfigHome)), "/c/nibblers/starter.conf");
    EXPECT_EQ(autostartEntryPath(lookup(withConfigHome)), "/c/autostart/nibblers-starter.desktop");
    EXPECT_EQ(starterSettingsPath(lookup(withHome)), "/h/.config/nibblers/starter.conf");
}

TEST(StarterSettings, TheAutostartEntryQuotesAnyProgramPath) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/nibblers-starter", "Exec=\"/usr/bin/nibblers-starter\"\n"},
        {"/opt/my apps/nibblers-starter", "Exec=\"/opt/my apps/nibblers-starter\"\n"},
        {"/o/$HOME/`x`/\"q\"/100%/s", "Exec=\"/o/\\\\$HOME/\\\\`x\\\\`/\\\\\"q\\\\\"/100%%/s\"\n"},
        {"/o/back\\slash/s", "Exec=\"/o/back\\\\\\\\slash/s\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string entry = autostartEntry(c.program);
        EXPECT_NE(entry.find(c.exec), std::string::npos) << entry;
        // rfind from position 0 checks that the entry begins with its group header.
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    }
}

}  // namespace
}  // namespace nib::idle
