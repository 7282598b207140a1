#include "app/linux/settings_program.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace nib {
namespace {

TEST(SettingsProgramCandidates, BesideTheNameStartedByTheProgramAndTheInstalledBinFolder) {
    using P = std::filesystem::path;
    const struct {
        const char* invokedAs;
        P programFolder;
        std::vector<P> candidates;
    } cases[] = {
        // Installed: bin/nibblers is a link to libexec/xscreensaver/nibblers (and the installed bin
        // folder is the first candidate already).
        {"/usr/bin/nibblers",
         "/usr/libexec/xscreensaver",
         {"/usr/bin/nibblers-settings", "/usr/libexec/xscreensaver/nibblers-settings"}},
        // Found on the PATH: the name says nothing, the installed layout does.
        {"nibblers",
         "/opt/n/libexec/xscreensaver",
         {"/opt/n/libexec/xscreensaver/nibblers-settings", "/opt/n/bin/nibblers-settings"}},
        // In a build folder, both programs side by side.
        {"build/linux/src/nibblers",
         "/src/build/linux/src",
         {"build/linux/src/nibblers-settings", "/src/build/linux/src/nibblers-settings",
          "/src/build/bin/nibblers-settings"}},
        // The system could not say where the program is.
        {"./nibblers", "", {"nibblers-settings"}},
        {"nibblers", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invokedAs);
        EXPECT_EQ(settingsProgramCandidates(c.invokedAs, c.programFolder), c.candidates);
    }
}

}  // namespace
}  // namespace nib
