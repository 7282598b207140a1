#pragma once
// The command line of the Linux program `nibblers`: where it draws (the whole screen, a window of
// its own, or a window a host such as XScreenSaver hands it) and the settings it overrides for
// one run. Reading it is pure: the program passes its arguments, the settings file's values and
// the host's XSCREENSAVER_WINDOW, and gets back what to do, the settings of the run and what to
// tell the user.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_ranges.hpp"
#include "settings/settings.hpp"

namespace nib {

enum class SaverAction {
    run,
    help,
    version,
    configure,          // open the settings program instead
    addToXscreensaver,  // list Nibblers in ~/.xscreensaver (select: as its one display mode)
    allowScreenshots,   // ask the desktop once whether photographs of the screen are allowed
    usageError,
};

enum class SaverPlacement {
    fullScreen,  // by itself, over the whole root window, taking keyboard and pointer
    window,      // in an ordinary window of its own, for trying it out
    host,        // in a window someone else owns (XScreenSaver, a screen saver's preview)
};

// Which display system the saver speaks.
enum class SaverDisplay {
    x11,
    wayland,
};

struct SaverOptions {
    SaverAction action = SaverAction::run;
    SaverPlacement placement = SaverPlacement::fullScreen;
    // For SaverPlacement::host: the window named by --window-id or XSCREENSAVER_WINDOW; empty for
    // --root without either (the virtual root, or the root itself).
    std::optional<std::uint32_t> hostWindow;
    std::optional<std::uint64_t> seed;     // a repeatable run
    std::optional<SaverDisplay> display;   // --x11 or --wayland; otherwise chooseDisplay decides
    bool select = false;                   // with addToXscreensaver
    Settings settings;                     // the file's settings with the options applied
    std::vector<std::string> corrections;  // one line each for values put back into their range
    std::string problem;                   // for usageError: what was wrong, naming the option
};

// The parse of one command line, as the table's rows see it.
class OptionParse;

enum class SaverOptionGroup {
    placement,  // "Where it draws"
    setting,    // "Settings for this run"
    program,    // other programs and texts instead of a run
};

// One option: every place an option shows (the parser, --help, the manual page's checked list)
// reads it from its row.
struct SaverOptionRow {
    std::string_view name;              // "--count"; written with one dash too
    std::string_view alias;             // another spelling ("--eat-color", "-h"), or empty
    std::string_view value;             // the value's name in --help ("N"), empty when it takes none
    std::string_view setting;           // the setting of the file it overrides, empty for none
    std::optional<SettingRange> range;  // what a number is corrected into
    SaverOptionGroup group;
    std::string_view help;  // its text in --help; '\n' starts a further line
    void (*apply)(OptionParse& parse, const SaverOptionRow& row, std::string_view value);
};

std::span<const SaverOptionRow> saverOptionTable();

// `arguments` excludes the program's name. `xscreensaverWindow` is the value of the environment
// variable XSCREENSAVER_WINDOW, when set: it places the saver in that window unless --window or
// --window-id says otherwise.
SaverOptions parseSaverOptions(const std::vector<std::string>& arguments, const Settings& fileSettings,
                               std::optional<std::string_view> xscreensaverWindow = std::nullopt);

// A window id as X clients write it: decimal, or hexadecimal after "0x"; never 0.
std::optional<std::uint32_t> parseWindowId(std::string_view text);

// A colour as #RRGGBB; the settings' form of it (red in the low byte).
std::optional<std::int32_t> parseHexColor(std::string_view text);

// The display system of a run: the one --x11 or --wayland asks for; X11 for a host's window
// (--root, --window-id, XSCREENSAVER_WINDOW) and for --window; otherwise Wayland when the
// environment names a compositor (WAYLAND_DISPLAY set and not empty), X11 when it does not.
// None, with `problem` set, for --wayland with a host's window or --window.
struct DisplayChoice {
    std::optional<SaverDisplay> display;
    std::string problem;  // why there is none; empty when there is one
};
DisplayChoice chooseDisplay(const SaverOptions& options, bool waylandDisplaySet);

// The usage text for --help and after a usage error.
std::string saverUsage();

}  // namespace nib
