// The Linux program's command line: any arguments give a run with settings in the dialog's
// ranges, help, the version, or a usage error that says what is wrong; never a crash.
// Input: the arguments, separated by NUL bytes; a first argument starting with "XSW=" is taken
// as XSCREENSAVER_WINDOW instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "app/linux/saver_options.hpp"
#include "settings/setting_ranges.hpp"
#include "settings/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    std::vector<std::string> arguments;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) arguments.push_back(current);
    std::optional<std::string> host;
    if (!arguments.empty() && arguments.front().rfind("XSW=", 0) == 0) {
        host = arguments.front().substr(4);
        arguments.erase(arguments.begin());
    }
    const SaverOptions o =
        parseSaverOptions(arguments, Settings{}, host ? std::optional<std::string_view>(*host) : std::nullopt);
    if (o.action == SaverAction::usageError) {
        fuzz::check(!o.problem.empty(), "a usage error says what is wrong");
        return 0;
    }
    if (o.action != SaverAction::run) return 0;
    const Settings& s = o.settings;
    fuzz::check(s.numberOfNibblers >= kNibblerCountRange.min, "the count is corrected");
    fuzz::check(s.numberOfAngles >= kAnglesRange.min && s.numberOfAngles <= kAnglesRange.max, "angles in range");
    fuzz::check(s.hunger >= kHungerRange.min && s.hunger <= kHungerRange.max, "hunger in range");
    fuzz::check(s.interval >= kIntervalRange.min && s.interval <= kIntervalRange.max, "interval in range");
    fuzz::check(!s.nibblerKinds.empty() && s.nibblerKinds[0].file == kDefaultNibblerName,
                "at least one kind, kind 0 built in");
    fuzz::check(!o.hostWindow || *o.hostWindow != 0, "no host window 0");
    fuzz::check(formatSettings(s).has_value(), "the run's settings could be saved");
    return 0;
}
