#pragma once
// Where the Linux saver finds its settings program, nibblers-settings, for `nibblers --configure`.
#include <filesystem>
#include <string_view>
#include <vector>

namespace nib {

inline constexpr std::string_view kSettingsProgramName = "nibblers-settings";

// Where to look, in this order: beside the name the saver was started by (`invokedAs`, its
// argv[0]: bin/nibblers is a link), beside the saver itself (`programFolder`: a build folder),
// and in the bin folder of the prefix the saver is installed in (<prefix>/libexec/xscreensaver).
std::vector<std::filesystem::path> settingsProgramCandidates(std::string_view invokedAs,
                                                             const std::filesystem::path& programFolder);

}  // namespace nib
