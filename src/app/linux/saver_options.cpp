/*
 * Turns the saver's command line into SaverOptions, starting from the settings file's values so
 * that options only override them. The table kOptions gives each option its name, alias, value
 * placeholder, range, group and help, plus a lambda that calls one method of OptionParse.
 * OptionParse walks the arguments once, matches each one against the table, takes its value from
 * "=value" or from the next argument, and stops at the first usage error. parseSaverOptions then
 * checks --select and applies XSCREENSAVER_WINDOW. chooseDisplay picks Wayland or X11 from the
 * result, and saverUsage prints the same table as the help text.
 */
#include "app/linux/saver_options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>

#include "settings/setting_ranges.hpp"

namespace nib {
namespace {

// The list of kinds holds at most this many entries, counting the built-in slot at index 0, so the
// command line can add at most 32766 file kinds.
constexpr std::int16_t kMaxKinds = std::numeric_limits<std::int16_t>::max();
// The ratio a kind gets when it is given as FILE with no ':'.
constexpr std::int64_t kDefaultKindRatio = 100;
// How --kind names the built-in nibbler; a nibbler file of that name is written ./builtin.
constexpr std::string_view kBuiltInKindName = "builtin";

// A whole number as written: an optional sign and decimal digits. Numbers too long for 64 bits
// saturate, so that a range still corrects them to its nearer end.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    // Both "+5" and "-5" are accepted. A lone sign fails below because nothing is left after it.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // After the sign only digits may follow. Spaces, a second sign or an empty text are rejected,
    // so from_chars sees nothing but digits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Example: "-99999999999999999999" overflows even 64 unsigned bits and becomes INT64_MIN. A
    // range then corrects it to its minimum and reports it as "below".
    if (ec == std::errc::result_out_of_range || magnitude > kMax) {
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    // Here the magnitude is at most INT64_MAX, so negating it cannot overflow.
    return negative ? -value : value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// Holds references to the arguments and to the caller's SaverOptions, so both must outlive it. The
// table's lambdas call its public methods, and those methods name the option in their messages
// through spelled_.
class OptionParse {
public:
    OptionParse(const std::vector<std::string>& arguments, SaverOptions& out) : args_(arguments), out_(out) {}

    void run() {
        // Parsing stops at the first usage error. Later arguments are never looked at, and the
        // earliest problem is the one reported.
        while (index_ < args_.size() && out_.action != SaverAction::usageError) {
            std::string_view arg = args_[index_++];
            std::optional<std::string_view> attached;  // the value of --name=value
            // Example: "-root" becomes "--root" and "-window-id=5" becomes "--window-id=5". "-h"
            // has only two characters, stays as it is, and matches the alias of --help.
            if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
                // X programs and XScreenSaver's display modes also take options with one dash.
                spelled_ = "-" + std::string(arg);
            } else {
                spelled_ = std::string(arg);
            }
            // Only names starting with "--" are split, at the first '='. "--seed=1=2" gives the
            // name --seed and the value "1=2", and "--eat-image=" gives an empty value.
            if (const auto equals = spelled_.find('='); spelled_.rfind("--", 0) == 0 && equals != std::string::npos) {
                // attachedValue_ owns the text that the attached view points at, because spelled_
                // is cut short on the next line and is reused for the following argument.
                attachedValue_ = spelled_.substr(equals + 1);
                attached = attachedValue_;
                spelled_.resize(equals);
            }
            option(attached);
        }
    }

    // True only when the last placement option was --window-id. parseSaverOptions then leaves
    // XSCREENSAVER_WINDOW unused.
    bool windowGiven() const { return windowGiven_; }

    // ---- What the rows do. ----
    void flag(SaverAction action) {
        // Help and version win over everything else on the line, whatever its order.
        if (out_.action != SaverAction::help) out_.action = action;
    }

    // Drops any earlier window id. A window placement also makes parseSaverOptions skip
    // XSCREENSAVER_WINDOW.
    void window() {
        out_.placement = SaverPlacement::window;
        out_.hostWindow.reset();
        windowGiven_ = false;
    }

    // Host placement with no id. When XSCREENSAVER_WINDOW is set, parseSaverOptions fills in the
    // id afterwards.
    void root() {
        out_.placement = SaverPlacement::host;
        out_.hostWindow.reset();  // the last placement given holds
        windowGiven_ = false;
    }

    // Valid only together with --add-to-xscreensaver; parseSaverOptions checks this once parsing
    // is done.
    void select() { out_.select = true; }

    // The last of --x11 and --wayland holds.
    void display(SaverDisplay which) { out_.display = which; }

    Settings& settings() { return out_.settings; }

    template <typename Int>
    void number(std::string_view text, SettingRange range, Int& setting) {
        // A value that is not a whole number fails and leaves the setting unchanged. A number
        // outside the range is moved to the range's nearer end and noted. The cast to the
        // setting's type comes after that correction.
        if (const auto value = whole(text)) setting = static_cast<Int>(corrected(text, *value, range, spelled_));
    }

    // The next argument is taken as the value whatever it looks like. "--count --window" therefore
    // fails as a bad number instead of reading --window as an option.
    std::optional<std::string_view> nextValue() {
        if (index_ >= args_.size()) return std::nullopt;
        return std::string_view(args_[index_++]);
    }

    // The first failure wins; later messages are dropped.
    void fail(const std::string& message) {
        if (out_.action == SaverAction::usageError) return;
        out_.action = SaverAction::usageError;
        out_.problem = message;
    }

    // The message names the option as it was spelled, for example "--count needs a whole number,
    // not 'x'".
    std::optional<std::int64_t> whole(std::string_view text) {
        const auto value = parseWhole(text);
        if (!value) fail(spelled_ + " needs a whole number, not " + quoted(text));
        return value;
    }

    // A correction line is recorded only when the value changed. For a range with max 100, text
    // "150" gives "--hunger 150 is above 100; using 100". Saturated numbers are shown as they were
    // written, because the original text is used.
    std::int64_t corrected(std::string_view text, std::int64_t value, SettingRange range, const std::string& what) {
        const std::int64_t kept = range.corrected(value);
        if (kept != value) {
            out_.corrections.push_back(
                what + " " + std::string(text) + " is " + (value < range.min ? "below " : "above ") +
                std::to_string(value < range.min ? range.min : range.max) + "; using " + std::to_string(kept));
        }
        return kept;
    }

    // parseWindowId rejects zero and malformed ids. windowGiven_ keeps XSCREENSAVER_WINDOW from
    // replacing an id given here.
    void windowId(std::string_view text) {
        const auto id = parseWindowId(text);
        if (!id) return fail("--window-id needs a window id (decimal, or hexadecimal as 0x...), not " + quoted(text));
        out_.placement = SaverPlacement::host;
        out_.hostWindow = *id;
        windowGiven_ = true;
    }

    // Only what is eaten to, keeping the colour and the picture: a later choice than either.
    void eatTo(std::string_view text) {
        // Sets eatMode 0 for colour and 1 for image. The colour and picture settings stay as they
        // were, so either can be chosen after both have been set.
        if (text == "colour" || text == "color") {
            out_.settings.eatMode = 0;
        } else if (text == "image") {
            out_.settings.eatMode = 1;
        } else {
            fail("--eat-to needs colour or image, not " + quoted(text));
        }
    }

    // "desktop" sets colorMode 0 and keeps backgroundColor unchanged. A hex colour sets colorMode
    // 1 and stores the colour. Either way the desktop is eaten away to a colour.
    void eatColor(std::string_view text) {
        if (text == "desktop") {
            out_.settings.eatMode = 0;
            out_.settings.colorMode = 0;
            return;
        }
        const auto color = parseHexColor(text);
        // Nothing is written before this check, so a bad colour leaves the settings untouched.
        if (!color) return fail(spelled_ + " needs a colour as #RRGGBB (or 'desktop'), not " + quoted(text));
        out_.settings.eatMode = 0;
        out_.settings.colorMode = 1;
        out_.settings.backgroundColor = *color;
    }

    void eatImage(std::string_view text) {
        // Only an empty name is rejected here; whether the file exists is not checked.
        if (text.empty()) return fail("--eat-image needs a file name");
        out_.settings.eatMode = 1;
        out_.settings.imageFilename = std::string(text);
    }

    // Image modes are numbered 0 for centre, 1 for stretch and 2 for tile.
    void imageMode(std::string_view text) {
        if (text == "centre" || text == "center") {
            out_.settings.imageMode = 0;
        } else if (text == "stretch") {
            out_.settings.imageMode = 1;
        } else if (text == "tile") {
            out_.settings.imageMode = 2;
        } else {
            fail("--image-mode needs centre, stretch or tile, not " + quoted(text));
        }
    }

    // FILE or FILE:RATIO. The ratio follows the last ':' whatever it holds, so a mistyped ratio
    // is an error rather than a file that is not there; a file whose own name holds ':' is given
    // with its ratio written out. "builtin" is the built-in kind, which takes part only when named.
    void kind(std::string_view text) {
        // Examples: "a:b.nibbler:100" gives the file "a:b.nibbler" with ratio 100. "a:b.nibbler"
        // fails because "b.nibbler" is not a number. "x.nibbler:-5" is corrected to the range's
        // minimum.
        std::string_view file = text;
        std::int64_t ratio = kDefaultKindRatio;
        if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
            const std::string_view after = text.substr(colon + 1);
            const auto value = parseWhole(after);
            if (!value) {
                return fail("--kind needs a whole number as the ratio after the last ':', not " + quoted(after) +
                            " in " + quoted(text) + " (a file whose name holds ':' is given with its ratio, FILE:" +
                            std::to_string(kDefaultKindRatio) + ")");
            }
            file = text.substr(0, colon);
            ratio = corrected(after, *value, kNibblerRatioRange, "--kind ratio");
        }
        // Catches ":50" as well as an empty argument.
        if (file.empty()) return fail("--kind needs a nibbler file or 'builtin', not " + quoted(text));
        Settings& s = out_.settings;
        // On the first --kind only, the list is cut to the built-in slot and its ratio is zeroed;
        // later --kind options append. withBuiltInKind guarantees that index 0 exists.
        if (!kindsReplaced_) {
            // The kinds of the command line are the run's kinds: the file's list goes, and the
            // built-in kind (always the first) gets nothing unless it is named too.
            s.nibblerKinds.resize(1);
            s.nibblerKinds[0].ratio = 0;
            kindsReplaced_ = true;
        }
        if (file == kBuiltInKindName) {
            // Naming "builtin" twice keeps the later ratio and adds no entry, whereas a file kind
            // given twice is appended twice.
            s.nibblerKinds[0].ratio = static_cast<std::int16_t>(ratio);
            return;
        }
        // The size counts the built-in slot, hence the limit in the message is one less.
        if (s.nibblerKinds.size() >= static_cast<std::size_t>(kMaxKinds))
            return fail("--kind: at most " + std::to_string(kMaxKinds - 1) + " kinds");
        s.nibblerKinds.push_back({std::string(file), static_cast<std::int16_t>(ratio)});
    }

    void seed(std::string_view text) {
        // from_chars into an unsigned type takes no sign, so "-1" and "+1" fail. Unlike
        // parseWhole, an overflowing number fails instead of saturating, and trailing characters
        // fail through the end check.
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
            return fail("--seed needs a whole number from 0 to 18446744073709551615, not " + quoted(text));
        }
        out_.seed = value;
    }

private:
    void option(std::optional<std::string_view> attached) {
        const std::string& name = spelled_;
        // A name must match a row's name or its non-empty alias exactly. A text that does not
        // start with '-' is reported as an unexpected argument, not as an unknown option.
        const auto rows = saverOptionTable();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const SaverOptionRow& r) {
            return name == r.name || (!r.alias.empty() && name == r.alias);
        });
        if (row == rows.end()) {
            return fail(name.rfind('-', 0) == 0 ? "unknown option " + quoted(name)
                                                : "unexpected argument " + quoted(name));
        }
        // A row with no value placeholder rejects "=value" and leaves the next argument for the
        // loop.
        if (row->value.empty()) {
            if (attached) return fail(name + " takes no value");
            return row->apply(*this, *row, {});
        }
        // An attached value is preferred; otherwise the next argument is consumed.
        const std::optional<std::string_view> value = attached ? attached : nextValue();
        if (!value) return fail(name + " needs a value");
        row->apply(*this, *row, *value);
    }

    const std::vector<std::string>& args_;
    SaverOptions& out_;
    // Index of the next unread argument, advanced both by run and by nextValue.
    std::size_t index_ = 0;
    // The current option's name after adding a dash and cutting off "=value"; messages use it.
    std::string spelled_;
    std::string attachedValue_;
    // Set by the first --kind, so that only that one replaces the file's list.
    bool kindsReplaced_ = false;
    bool windowGiven_ = false;
};

namespace {

using Parse = OptionParse;
using Row = SaverOptionRow;
using Group = SaverOptionGroup;

// The table is both the lookup order for parsing and the help order within each group. Each row
// holds the name, the alias, the value placeholder (empty when the option takes none), the
// settings it changes, an optional range, the group, the help and the lambda. A '\n' in the help
// starts a new, indented line in saverUsage.
constexpr SaverOptionRow kOptions[] = {
    {"--window", "", "", "", std::nullopt, Group::placement,
     "in a window of its own (1024 x 768 or smaller); closing it ends it",
     [](Parse& p, const Row&, std::string_view) { p.window(); }},
    {"--root", "", "", "", std::nullopt, Group::placement,
     "in the window XScreenSaver gives it (XSCREENSAVER_WINDOW), or the root",
     [](Parse& p, const Row&, std::string_view) { p.root(); }},
    {"--window-id", "", "ID", "", std::nullopt, Group::placement,
     "in the window ID (decimal or 0x-hexadecimal); ends when it goes away",
     [](Parse& p, const Row&, std::string_view v) { p.windowId(v); }},
    {"--wayland", "", "", "", std::nullopt, Group::placement,
     "on the Wayland compositor of WAYLAND_DISPLAY, every output covered\n(the default when WAYLAND_DISPLAY is set, "
     "except for the three above)",
     [](Parse& p, const Row&, std::string_view) { p.display(SaverDisplay::wayland); }},
    {"--x11", "", "", "", std::nullopt, Group::placement, "on the X display of DISPLAY (the default otherwise)",
     [](Parse& p, const Row&, std::string_view) { p.display(SaverDisplay::x11); }},
    {"--count", "", "N", "numberOfNibblers", kNibblerCountRange, Group::setting, "number of nibblers (at least 1)",
     [](Parse& p, const Row& r, std::string_view v) { p.number(v, *r.range, p.settings().numberOfNibblers); }},
    {"--angles", "", "N", "numberOfAngles", kAnglesRange, Group::setting, "headings a nibbler can take (4 to 32)",
     [](Parse& p, const Row& r, std::string_view v) { p.number(v, *r.range, p.settings().numberOfAngles); }},
    {"--hunger", "", "N", "hunger", kHungerRange, Group::setting, "how often nibblers stop to eat (0 to 100)",
     [](Parse& p, const Row& r, std::string_view v) { p.number(v, *r.range, p.settings().hunger); }},
    {"--interval", "", "MS", "interval", kIntervalRange, Group::setting, "milliseconds between frames (1 to 65535)",
     [](Parse& p, const Row& r, std::string_view v) { p.number(v, *r.range, p.settings().interval); }},
    {"--collisions", "", "", "collisionDetection", std::nullopt, Group::setting, "nibblers steer away from each other",
     [](Parse& p, const Row&, std::string_view) { p.settings().collisionDetection = 1; }},
    {"--no-collisions", "", "", "collisionDetection", std::nullopt, Group::setting, "nibblers crawl over each other",
     [](Parse& p, const Row&, std::string_view) { p.settings().collisionDetection = 0; }},
    {"--eat-colour", "--eat-color", "COLOUR", "eatMode, colorMode, backgroundColor", std::nullopt, Group::setting,
     "eat the desktop away to a colour, #RRGGBB, or 'desktop': the\ndesktop's background colour "
     "(GNOME's, MATE's or Cinnamon's setting,\nor a root picture of one colour), else #3A6EA5",
     [](Parse& p, const Row&, std::string_view v) { p.eatColor(v); }},
    {"--eat-image", "", "FILE", "eatMode, imageFilename", std::nullopt, Group::setting,
     "eat the desktop away to a picture", [](Parse& p, const Row&, std::string_view v) { p.eatImage(v); }},
    {"--eat-to", "", "WHAT", "eatMode", std::nullopt, Group::setting,
     "colour or image: which of the two (when both are set, the later\noption decides)",
     [](Parse& p, const Row&, std::string_view v) { p.eatTo(v); }},
    {"--image-mode", "", "MODE", "imageMode", std::nullopt, Group::setting,
     "how the picture lies: centre, stretch or tile", [](Parse& p, const Row&, std::string_view v) { p.imageMode(v); }},
    {"--kind", "", "FILE[:RATIO]", "nibblerKinds", kNibblerRatioRange, Group::setting,
     "a kind of nibbler from a .nibbler file, with its share (0 to 32767,\n100 when left out), or 'builtin' for "
     "the built-in one; repeat it for\nmore kinds. The kinds given are the run's only kinds: the built-in\n"
     "one takes part only when named (--kind builtin:50). The share\nfollows the last ':', so a file whose name "
     "holds ':' is given with\nits share (a:b.nibbler:100)",
     [](Parse& p, const Row&, std::string_view v) { p.kind(v); }},
    {"--seed", "", "N", "", std::nullopt, Group::setting, "a repeatable run: the same N gives the same nibblers",
     [](Parse& p, const Row&, std::string_view v) { p.seed(v); }},
    {"--configure", "", "", "", std::nullopt, Group::program, "open the settings (the program nibblers-settings)",
     [](Parse& p, const Row&, std::string_view) { p.flag(SaverAction::configure); }},
    {"--add-to-xscreensaver", "", "", "", std::nullopt, Group::program,
     "list Nibblers among XScreenSaver's display modes (~/.xscreensaver,\nmade from XScreenSaver's defaults when "
     "there is none); once",
     [](Parse& p, const Row&, std::string_view) { p.flag(SaverAction::addToXscreensaver); }},
    {"--select", "", "", "", std::nullopt, Group::program,
     "with --add-to-xscreensaver: make it XScreenSaver's one display mode",
     [](Parse& p, const Row&, std::string_view) { p.select(); }},
    {"--allow-screenshots", "", "", "", std::nullopt, Group::program,
     "on GNOME under Wayland: ask once whether programs may photograph\nthe screen without asking each time, which "
     "the saver needs to start\nfrom a photograph of the desktop there; GNOME asks and keeps the\nanswer",
     [](Parse& p, const Row&, std::string_view) { p.flag(SaverAction::allowScreenshots); }},
    {"--help", "-h", "", "", std::nullopt, Group::program, "this text",
     [](Parse& p, const Row&, std::string_view) { p.flag(SaverAction::help); }},
    {"--version", "", "", "", std::nullopt, Group::program, "the program's version",
     [](Parse& p, const Row&, std::string_view) { p.flag(SaverAction::version); }},
};

// Options append kinds after the built-in one, which an empty list (never read from a file)
// lacks.
Settings withBuiltInKind(Settings settings) {
    // Guarantees that index 0 exists and has a file name, because kind() resizes the list to one
    // entry and writes nibblerKinds[0].
    if (settings.nibblerKinds.empty()) settings.nibblerKinds.push_back({kDefaultNibblerName, 0});
    if (settings.nibblerKinds[0].file.empty()) settings.nibblerKinds[0].file = kDefaultNibblerName;
    return settings;
}

}  // namespace

// "0x1F" gives 31. A bare "0x" is only two characters, so it is parsed as decimal and fails at the
// 'x'. Zero, an empty text, trailing characters and values beyond 32 bits all fail.
std::optional<std::uint32_t> parseWindowId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || id == 0) return std::nullopt;
    return id;
}

// Exactly '#' and six hex digits are accepted. The result is packed with red in the low byte:
// "#3A6EA5" gives 0xA56E3A.
std::optional<std::int32_t> parseHexColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), rgb, 16);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    const std::uint32_t red = (rgb >> 16) & 0xFFu;
    const std::uint32_t green = (rgb >> 8) & 0xFFu;
    const std::uint32_t blue = rgb & 0xFFu;
    return static_cast<std::int32_t>(red | (green << 8) | (blue << 16));
}

SaverOptions parseSaverOptions(const std::vector<std::string>& arguments, const Settings& fileSettings,
                               std::optional<std::string_view> xscreensaverWindow) {
    SaverOptions out;
    // Parsing starts from the file's settings, with the built-in kind in place at index 0.
    out.settings = withBuiltInKind(fileSettings);
    OptionParse parser(arguments, out);
    parser.run();
    // Checked only while the action is still run, so "--select --help" shows the help.
    if (out.select && out.action == SaverAction::run) {
        out.action = SaverAction::usageError;
        out.problem = "--select goes with --add-to-xscreensaver";
    }
    // Help, version, configure, the other program actions and usage errors skip the window from
    // the environment.
    if (out.action != SaverAction::run) return out;
    // XScreenSaver names its window in the environment, with or without --root.
    const bool hostFromEnvironment = xscreensaverWindow && !xscreensaverWindow->empty() && !parser.windowGiven() &&
                                     out.placement != SaverPlacement::window;
    if (hostFromEnvironment) {
        const auto id = parseWindowId(*xscreensaverWindow);
        if (!id) {
            out.action = SaverAction::usageError;
            out.problem = "XSCREENSAVER_WINDOW holds no window id: " + quoted(*xscreensaverWindow);
            return out;
        }
        out.placement = SaverPlacement::host;
        out.hostWindow = *id;
    }
    return out;
}

// An explicit --wayland with a window or host placement is an error. Any other explicit display
// wins. Window and host placements default to X11, and full screen picks Wayland only when
// WAYLAND_DISPLAY is set and non-empty.
DisplayChoice chooseDisplay(const SaverOptions& options, bool waylandDisplaySet) {
    if (options.display == SaverDisplay::wayland && options.placement == SaverPlacement::host) {
        return {std::nullopt,
                "--wayland covers whole outputs; --root, --window-id and XSCREENSAVER_WINDOW name an X11 window"};
    }
    if (options.display == SaverDisplay::wayland && options.placement == SaverPlacement::window) {
        return {std::nullopt, "--wayland covers whole outputs; --window opens its window on X11 (XWayland)"};
    }
    if (options.display) return {options.display, {}};
    if (options.placement != SaverPlacement::fullScreen) return {SaverDisplay::x11, {}};
    return {waylandDisplaySet ? SaverDisplay::wayland : SaverDisplay::x11, {}};
}

// A view of the static table, valid for the whole run.
std::span<const SaverOptionRow> saverOptionTable() { return kOptions; }

std::string saverUsage() {
    std::string text =
        "usage: nibblers [OPTION]...\n"
        "Nibblers eat the desktop. By itself it covers the whole screen; a key, a click or moving\n"
        "the mouse ends it.\n";
    // The name and value are padded to 22 characters with at least one space after them, so a
    // longer spelling pushes its help to the right. Continuation lines are indented 24 spaces, two
    // more than the column.
    constexpr std::size_t kHelpColumn = 22;
    const auto group = [&](Group which, std::string_view heading) {
        text += "\n";
        text += heading;
        for (const SaverOptionRow& row : kOptions) {
            if (row.group != which) continue;
            std::string spelled = std::string(row.name) + (row.value.empty() ? "" : " " + std::string(row.value));
            spelled.resize(std::max(spelled.size() + 1, kHelpColumn), ' ');
            text += "  " + spelled;
            // Help text is split at each '\n'. With no more breaks, end is npos and substr takes
            // the rest of the text.
            for (std::size_t start = 0;;) {
                const std::size_t end = row.help.find('\n', start);
                text += row.help.substr(start, end - start);
                text += '\n';
                if (end == std::string_view::npos) break;
                text += std::string(2 + kHelpColumn, ' ');
                start = end + 1;
            }
        }
    };
    group(Group::placement, "Where it draws:\n");
    group(Group::setting, "Settings for this run (the settings file is not changed):\n");
    // The program group has no heading, so its rows follow a blank line.
    group(Group::program, "");
    text +=
        "\n"
        "Settings are read from $XDG_CONFIG_HOME/nibblers/nibblersConfig.cfg (usually\n"
        "~/.config/nibblers/), or from the file NIBBLERS_CONFIG names.\n";
    return text;
}

}  // namespace nib
