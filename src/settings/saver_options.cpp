/*
 * Turns the saver's command line into a SaverOptions value on top of the settings read from the
 * file: parseSaverOptions first squares the file's kind lists with their count, then lets Parser
 * walk the arguments in order, each option overwriting what earlier ones set. Parser stops at the
 * first usage error and keeps only that message, while out-of-range numbers are pulled into their
 * SettingRange and noted in corrections. Only when the result is a plain run does
 * parseSaverOptions look at the XScreenSaver window from the environment. parseWindowId and
 * parseHexColour are also exposed for use outside the parser.
 */
#include "settings/saver_options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>

#include "settings/setting_ranges.hpp"

namespace nib {
namespace {

// The kind list, built-in kind included, may not grow past this many entries, since the count is
// stored in 16 bits.
constexpr std::int16_t kMaxKinds = std::numeric_limits<std::int16_t>::max();

// A whole number as written: an optional sign and decimal digits. Numbers too long for 64 bits
// saturate, so that a range still corrects them to its nearer end.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    bool negative = false;
    // A lone "-" or "+" leaves the text empty and is refused by the next test.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The digit check comes first because from_chars would stop quietly at the first non-digit;
    // here "12x" is refused whole.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Two cases saturate: from_chars overflowing uint64, and a magnitude that fits uint64 but not
    // int64. For example, "-9223372036854775808" has a magnitude above kMax and maps to int64's
    // minimum, which is its exact value.
    if (ec == std::errc::result_out_of_range || magnitude > kMax) {
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    // Negating cannot overflow, since value is at most int64's maximum here.
    return negative ? -value : value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Reads the arguments one by one into out_, which the caller has already filled with the file's
// settings. It works by side effect: each handler writes straight into out_ or calls fail.
class Parser {
public:
    Parser(const std::vector<std::string>& arguments, SaverOptions& out) : args_(arguments), out_(out) {}

    void run() {
        // The loop stops at the first usage error, so no later argument is read or consumed as a
        // value.
        while (index_ < args_.size() && out_.action != SaverAction::usageError) {
            std::string_view arg = args_[index_++];
            std::optional<std::string_view> attached;  // the value of --name=value
            // Only words longer than two characters get the second dash: "-root" becomes "--root",
            // while "-h" stays as it is and "--x" is left alone.
            if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
                // X programs and XScreenSaver's display modes also take options with one dash.
                spelled_ = "-" + std::string(arg);
            } else {
                spelled_ = std::string(arg);
            }
            // Only a double-dash name splits at its first '='. For example, "--count=5" gives the
            // name "--count" and the value "5", and "-count=5", already widened, splits the same
            // way.
            if (const auto equals = spelled_.find('='); spelled_.rfind("--", 0) == 0 && equals != std::string::npos) {
                // The value is copied into a member so that the string_view in `attached` stays
                // valid while spelled_ is cut back.
                attachedValue_ = spelled_.substr(equals + 1);
                attached = attachedValue_;
                spelled_.resize(equals);
            }
            option(attached);
            // A value attached to an option that takes none, such as "--root=1", is an error.
            // Option handlers set takesNoValue_, and option() clears it anew for each argument.
            if (attached && takesNoValue_) fail(spelled_ + " takes no value");
        }
    }

    // True only when the last placement option was --window-id; --window and --root clear it
    // again.
    bool windowGiven() const { return windowGiven_; }

private:
    void option(std::optional<std::string_view> attached) {
        const std::string& name = spelled_;
        takesNoValue_ = false;
        if (name == "--help" || name == "-h") return flag(SaverAction::help, attached);
        if (name == "--version") return flag(SaverAction::version, attached);
        if (name == "--configure") return flag(SaverAction::configure, attached);
        if (name == "--add-to-xscreensaver") return flag(SaverAction::addToXscreensaver, attached);
        if (name == "--select") {
            takesNoValue_ = true;
            out_.select = true;
            return;
        }
        if (name == "--window") {
            takesNoValue_ = true;
            out_.placement = SaverPlacement::window;
            out_.hostWindow.reset();
            windowGiven_ = false;
            return;
        }
        if (name == "--root") {
            takesNoValue_ = true;
            out_.placement = SaverPlacement::host;
            out_.hostWindow.reset();  // the last placement given holds
            windowGiven_ = false;
            return;
        }
        if (name == "--collisions" || name == "--no-collisions") {
            takesNoValue_ = true;
            out_.settings.collisionDetection = name == "--collisions" ? 1 : 0;
            return;
        }
        // Any name outside this list and the value-free options above is refused: "unknown option"
        // when it starts with '-', otherwise, as with "foo", "unexpected argument 'foo'".
        static constexpr std::string_view kWithValue[] = {"--window-id", "--count", "--angles", "--hunger",
                                                          "--interval", "--eat-to", "--eat-colour", "--eat-color", "--eat-image",
                                                          "--image-mode", "--kind", "--seed"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), name) == std::end(kWithValue)) {
            return fail(name.rfind('-', 0) == 0 ? "unknown option " + name : "unexpected argument " + quoted(name));
        }
        // An attached value takes precedence. Otherwise the next argument is taken as it stands,
        // even when it looks like an option, so "--count --window" fails as a bad whole number.
        const std::optional<std::string_view> value = attached ? attached : nextValue();
        if (!value) return fail(name + " needs a value");
        if (name == "--window-id") return windowId(*value);
        if (name == "--count") return number(*value, kNibblerCountRange, out_.settings.numberOfNibblers);
        if (name == "--angles") return number(*value, kAnglesRange, out_.settings.numberOfAngles);
        if (name == "--hunger") return number(*value, kHungerRange, out_.settings.hunger);
        if (name == "--interval") return number(*value, kIntervalRange, out_.settings.interval);
        if (name == "--eat-to") return eatTo(*value);
        if (name == "--eat-colour" || name == "--eat-color") return eatColour(*value);
        if (name == "--eat-image") return eatImage(*value);
        if (name == "--image-mode") return imageMode(*value);
        if (name == "--kind") return kind(*value);
        seed(*value);
    }

    // Once help is set, no later flag replaces it; for the other flags, the last one given holds.
    // An attached value leaves the action unchanged, and run() then reports the error.
    void flag(SaverAction action, std::optional<std::string_view> attached) {
        takesNoValue_ = true;
        // Help and version win over everything else on the line, whatever its order.
        if (!attached && out_.action != SaverAction::help) out_.action = action;
    }

    // Consumes the argument it returns, so the main loop skips it.
    std::optional<std::string_view> nextValue() {
        if (index_ >= args_.size()) return std::nullopt;
        return std::string_view(args_[index_++]);
    }

    // Keeps the first message; later failures in the same call chain are ignored.
    void fail(const std::string& message) {
        if (out_.action == SaverAction::usageError) return;
        out_.action = SaverAction::usageError;
        out_.error = message;
    }

    std::optional<std::int64_t> whole(std::string_view text) {
        const auto value = parseWhole(text);
        if (!value) fail(spelled_ + " needs a whole number, not " + quoted(text));
        return value;
    }

    // Keeps a value in its range and records each change as a note rather than an error. For
    // example, "--angles 40" gives "--angles 40 is above 32; using 32" and stores 32.
    std::int64_t corrected(std::string_view text, std::int64_t value, SettingRange range, const std::string& what) {
        const std::int64_t kept = range.corrected(value);
        if (kept != value) {
            out_.corrections.push_back(what + " " + std::string(text) + " is " + (value < range.min ? "below " : "above ") +
                                       std::to_string(value < range.min ? range.min : range.max) + "; using " +
                                       std::to_string(kept));
        }
        return kept;
    }

    template <typename Int>
    void number(std::string_view text, SettingRange range, Int& setting) {
        // A malformed number has already called fail and leaves the setting as it was; the cast is
        // safe because each range fits its setting's type.
        if (const auto value = whole(text)) setting = static_cast<Int>(corrected(text, *value, range, spelled_));
    }

    // Sets windowGiven_, which keeps parseSaverOptions from taking a window id from the
    // environment.
    void windowId(std::string_view text) {
        const auto id = parseWindowId(text);
        if (!id) return fail("--window-id needs a window id (decimal, or hexadecimal as 0x...), not " + quoted(text));
        out_.placement = SaverPlacement::host;
        out_.hostWindow = *id;
        windowGiven_ = true;
    }

    // Only what is eaten to, keeping the colour and the picture: a later choice than either.
    void eatTo(std::string_view text) {
        if (text == "colour" || text == "color") {
            out_.settings.eatMode = 0;
        } else if (text == "image") {
            out_.settings.eatMode = 1;
        } else {
            fail("--eat-to needs colour or image, not " + quoted(text));
        }
    }

    // Both outcomes also switch eating to the colour, so a later --eat-colour overrides an earlier
    // --eat-image, and "desktop" drops back to the system's colour.
    void eatColour(std::string_view text) {
        if (text == "desktop") {
            out_.settings.eatMode = 0;
            out_.settings.colorMode = 0;
            return;
        }
        const auto colour = parseHexColour(text);
        if (!colour) return fail(spelled_ + " needs a colour as #RRGGBB (or 'desktop'), not " + quoted(text));
        out_.settings.eatMode = 0;
        out_.settings.colorMode = 1;
        out_.settings.backgroundColor = *colour;
    }

    void eatImage(std::string_view text) {
        if (text.empty()) return fail("--eat-image needs a file name");
        out_.settings.eatMode = 1;
        out_.settings.imageFilename = std::string(text);
    }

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

    // FILE or FILE:RATIO. A colon followed by something that is not a number belongs to the path.
    void kind(std::string_view text) {
        std::string_view file = text;
        std::int64_t ratio = 100;
        // Only the last colon counts. "a.nibbler:50" gives ratio 50, while on Windows
        // "C:\k.nibbler" keeps its drive colon because "\k.nibbler" does not look numeric.
        if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
            const std::string_view after = text.substr(colon + 1);
            // An empty text after the colon counts as numeric, so "a.nibbler:" is refused rather
            // than kept as a file name.
            const bool looksNumeric = after.empty() || (after[0] >= '0' && after[0] <= '9') || after[0] == '-' ||
                                      after[0] == '+';
            if (looksNumeric) {
                const auto value = parseWhole(after);
                if (!value) return fail("--kind needs FILE or FILE:RATIO with a whole number, not " + quoted(text));
                file = text.substr(0, colon);
                // Out-of-range ratios are corrected, not refused: "a:-5" stores 0 and adds a
                // correction note.
                ratio = corrected(after, *value, kNibblerRatioRange, "--kind ratio");
            }
        }
        if (file.empty()) return fail("--kind needs a nibbler file, not " + quoted(text));
        Settings& s = out_.settings;
        // Only kind 0 survives from the file's list; the first --kind drops the rest, and later
        // ones append.
        if (!kindsReplaced_) {
            // The first --kind replaces the file's extra kinds; the built-in kind keeps its ratio.
            s.nibblerFiles.resize(1);
            s.nibblerRatios.resize(1);
            s.nibblerKindCount = 1;
            kindsReplaced_ = true;
        }
        // With the built-in kind, the list stops at 32767 entries, so at most 32766 kinds can be
        // added.
        if (s.nibblerKindCount >= kMaxKinds) return fail("--kind: at most " + std::to_string(kMaxKinds - 1) + " kinds");
        s.nibblerFiles.emplace_back(file);
        // The cast is safe because the ratio has already been corrected into 0 to 32767.
        s.nibblerRatios.push_back(static_cast<std::int16_t>(ratio));
        ++s.nibblerKindCount;
    }

    void seed(std::string_view text) {
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Unlike the other numbers, a seed is never saturated: a sign, trailing text or a value
        // above 64 bits is an error.
        if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
            return fail("--seed needs a whole number from 0 to 18446744073709551615, not " + quoted(text));
        }
        out_.seed = value;
    }

    // The argument vector and the output are borrowed; both must outlive the Parser.
    const std::vector<std::string>& args_;
    SaverOptions& out_;
    // The next argument to read; both run() and nextValue() advance it.
    std::size_t index_ = 0;
    // The current option's name, widened to two dashes and cut at '='.
    std::string spelled_;
    std::string attachedValue_;
    bool takesNoValue_ = false;
    // Set by the first --kind, so later ones append instead of clearing the list again.
    bool kindsReplaced_ = false;
    bool windowGiven_ = false;
};

// The settings file may hold fewer list entries than its kind count says (it cannot when read
// by loadSettings); keep the lists and the count in step before options append to them.
Settings consistentKinds(Settings settings) {
    // A count of 0 or below is treated as 1, so kind 0 always exists.
    const auto count = static_cast<std::size_t>(std::max<std::int16_t>(settings.nibblerKindCount, 1));
    // Pads each list up to the count, with empty file names and 0 ratios, and then cuts both back
    // to it. For example, a count of 3 with one file gives three files, the last two empty.
    settings.nibblerFiles.resize(std::max(settings.nibblerFiles.size(), count));
    settings.nibblerRatios.resize(std::max(settings.nibblerRatios.size(), count), 0);
    settings.nibblerFiles.resize(count);
    settings.nibblerRatios.resize(count);
    // Kind 0 is the built-in kind; an empty name there becomes the default name.
    if (settings.nibblerFiles[0].empty()) settings.nibblerFiles[0] = kDefaultNibblerName;
    settings.nibblerKindCount = static_cast<std::int16_t>(count);
    return settings;
}

}  // namespace

std::optional<std::uint32_t> parseWindowId(std::string_view text) {
    int base = 10;
    // The prefix is dropped only when digits follow it: a bare "0x" is read as decimal, stops at
    // 'x' and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // The window id 0 is refused as well as malformed text. For example, "0x1A" gives 26, and
    // "12abc" gives nullopt.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || id == 0) return std::nullopt;
    return id;
}

// Accepts exactly "#" followed by six hex digits and returns them with the byte order swapped to
// match backgroundColor.
std::optional<std::int32_t> parseHexColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    // For an unsigned type, from_chars takes no sign, so "#-12345" fails here.
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), rgb, 16);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    const std::uint32_t red = (rgb >> 16) & 0xFFu;
    const std::uint32_t green = (rgb >> 8) & 0xFFu;
    const std::uint32_t blue = rgb & 0xFFu;
    // For example, "#FF8000" gives rgb 0xFF8000, which becomes 0x0080FF: red in the low byte, then
    // green, with blue 0.
    return static_cast<std::int32_t>(red | (green << 8) | (blue << 16));
}

SaverOptions parseSaverOptions(const std::vector<std::string>& arguments, const Settings& fileSettings,
                               std::optional<std::string_view> xscreensaverWindow) {
    SaverOptions out;
    out.settings = consistentKinds(fileSettings);
    Parser parser(arguments, out);
    parser.run();
    // This applies only to a plain run; --select alongside --help or another action is not
    // reported.
    if (out.select && out.action == SaverAction::run) {
        out.action = SaverAction::usageError;
        out.error = "--select goes with --add-to-xscreensaver";
    }
    // Help, version, configure, xscreensaver setup and errors return without reading the
    // environment.
    if (out.action != SaverAction::run) return out;
    // XScreenSaver names its window in the environment, with or without --root.
    const bool hostFromEnvironment = xscreensaverWindow && !xscreensaverWindow->empty() &&
                                     !parser.windowGiven() && out.placement != SaverPlacement::window;
    // Taken only when no --window-id came last and --window was not chosen; a value that is not a
    // window id is a usage error, not ignored.
    if (hostFromEnvironment) {
        const auto id = parseWindowId(*xscreensaverWindow);
        if (!id) {
            out.action = SaverAction::usageError;
            out.error = "XSCREENSAVER_WINDOW holds no window id: " + quoted(*xscreensaverWindow);
            return out;
        }
        out.placement = SaverPlacement::host;
        out.hostWindow = *id;
    }
    return out;
}

// Except for the count's upper end, which is left out, the ranges shown are those of
// setting_ranges.hpp.
std::string saverUsage() {
    return "usage: nibblers [OPTION]...\n"
           "Nibblers eat the desktop. By itself it covers the whole screen; a key, a click or moving\n"
           "the mouse ends it.\n"
           "\n"
           "Where it draws:\n"
           "  --window              in a window of its own (1024 x 768 or smaller); closing it ends it\n"
           "  --root                in the window XScreenSaver gives it (XSCREENSAVER_WINDOW), or the root\n"
           "  --window-id ID        in the window ID (decimal or 0x-hexadecimal); ends when it goes away\n"
           "\n"
           "Settings for this run (the settings file is not changed):\n"
           "  --count N             number of nibblers (at least 1)\n"
           "  --angles N            headings a nibbler can take (4 to 32)\n"
           "  --hunger N            how often nibblers stop to eat (0 to 100)\n"
           "  --interval MS         milliseconds between frames (1 to 65535)\n"
           "  --collisions          nibblers steer away from each other\n"
           "  --no-collisions       nibblers crawl over each other\n"
           "  --eat-colour COLOUR   eat the desktop away to a colour, #RRGGBB, or 'desktop'\n"
           "  --eat-image FILE      eat the desktop away to a picture\n"
           "  --eat-to WHAT         colour or image: which of the two (when both are set, the later\n"
           "                        option decides)\n"
           "  --image-mode MODE     how the picture lies: centre, stretch or tile\n"
           "  --kind FILE[:RATIO]   a kind of nibbler from a .nibbler file, with its share (0 to 32767,\n"
           "                        100 when left out); repeat it for more kinds; replaces the file's list\n"
           "  --seed N              a repeatable run: the same N gives the same nibblers\n"
           "\n"
           "  --configure           open the settings (the program nibblers-settings)\n"
           "  --add-to-xscreensaver list Nibblers among XScreenSaver's display modes (~/.xscreensaver,\n"
           "                        made from XScreenSaver's defaults when there is none); once\n"
           "  --select              with --add-to-xscreensaver: make it XScreenSaver's one display mode\n"
           "  --help                this text\n"
           "  --version             the program's version\n"
           "\n"
           "Settings are read from $XDG_CONFIG_HOME/nibblers/nibblersConfig.cfg (usually\n"
           "~/.config/nibblers/), or from the file NIBBLERS_CONFIG names.\n";
}

}  // namespace nib
