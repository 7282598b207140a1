/*
 * Lists the paths where nibblers-settings may be, in the order to try them, each normalized and
 * kept once, so that one folder reached by two routes is tried only once.
 */
#include "app/linux/settings_program.hpp"

#include <algorithm>

namespace nib {

std::vector<std::filesystem::path> settingsProgramCandidates(std::string_view invokedAs,
                                                             const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> out;
    const auto add = [&](const std::filesystem::path& folder) {
        const auto candidate = (folder / kSettingsProgramName).lexically_normal();
        if (std::find(out.begin(), out.end(), candidate) == out.end()) out.push_back(candidate);
    };
    // A name without a slash was found on the PATH: it says nothing about where.
    if (const auto slash = invokedAs.rfind('/'); slash != std::string_view::npos) {
        // Keeping the slash makes "/nibblers" give the folder "/" rather than an empty one.
        add(std::filesystem::path(invokedAs.substr(0, slash + 1)));
    }
    if (!programFolder.empty()) {
        add(programFolder);
        // From <prefix>/libexec/xscreensaver, two levels up and then bin is <prefix>/bin.
        add(programFolder / ".." / ".." / "bin");
    }
    return out;
}

}  // namespace nib
