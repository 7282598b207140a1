/*
 * Tests the Linux saver's command-line parser. The `parse` helper splits a line into words and
 * hands them to parseSaverOptions together with the file's settings and an optional
 * XSCREENSAVER_WINDOW value. Each table-driven test then checks the resulting action, placement,
 * host window, seed, settings, corrections or problem. Further tests hold chooseDisplay,
 * parseHexColor, saverUsage and the range constants to the expected results, and compare the
 * hand-written manual page with saverOptionTable row by row. Every loop sets SCOPED_TRACE, so a
 * failing case names the line it came from.
 */
#include "app/linux/saver_options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/setting_ranges.hpp"

namespace nib {
namespace {

// Splits on whitespace only, with no quoting, so no test word can hold a space; an empty line
// gives no words, and "--hunger - " gives exactly "--hunger" and "-".
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// By default the settings from the file are Settings{} and the environment is nullopt, which
// stands for XSCREENSAVER_WINDOW being unset.
SaverOptions parse(const std::string& line, const Settings& file = Settings{},
                   std::optional<std::string_view> environment = std::nullopt) {
    return parseSaverOptions(split(line), file, environment);
}

// With no words the parser must leave the file's settings exactly as they are: action run, full
// screen, no host window, no seed and no corrections.
TEST(SaverOptions, NoOptionsRunFullScreenWithTheFileSettings) {
    Settings file;
    file.numberOfNibblers = 42;
    file.eatMode = 1;
    file.imageFilename = "/tmp/x.png";
    const SaverOptions o = parse("", file);
    EXPECT_EQ(o.action, SaverAction::run);
    EXPECT_EQ(o.placement, SaverPlacement::fullScreen);
    EXPECT_FALSE(o.hostWindow);
    EXPECT_FALSE(o.seed);
    EXPECT_EQ(o.settings, file);
    EXPECT_TRUE(o.corrections.empty());
}

// Each good command line and the settings it gives, beside the defaults.
TEST(SaverOptions, EachOptionOverridesItsSetting) {
    // Each lambda applies the option's expected changes to a default Settings, and the loop
    // compares the whole struct, so a stray change to any other field also fails.
    const struct {
        const char* line;
        std::function<void(Settings&)> expect;
    } cases[] = {
        {"--count 30", [](Settings& s) { s.numberOfNibblers = 30; }},
        {"--count=30", [](Settings& s) { s.numberOfNibblers = 30; }},
        {"-count 30", [](Settings& s) { s.numberOfNibblers = 30; }},
        {"--count +7", [](Settings& s) { s.numberOfNibblers = 7; }},
        {"--angles 32", [](Settings& s) { s.numberOfAngles = 32; }},
        {"--hunger 0", [](Settings& s) { s.hunger = 0; }},
        {"--interval 65535", [](Settings& s) { s.interval = 65535; }},
        {"--no-collisions", [](Settings& s) { s.collisionDetection = 0; }},
        {"--no-collisions --collisions", [](Settings& s) { s.collisionDetection = 1; }},
        {"--eat-colour #FF0080",
         [](Settings& s) {
             // A colour implies colorMode 1, and #RRGGBB is stored with blue high and red low:
             // #FF0080 gives 0x8000FF.
             s.colorMode = 1;
             s.backgroundColor = 0x8000FF;
         }},
        {"--eat-color #0a0b0c",
         [](Settings& s) {
             // Lowercase hex digits are accepted: #0a0b0c reverses to 0x0C0B0A.
             s.colorMode = 1;
             s.backgroundColor = 0x0C0B0A;
         }},
        {"--eat-colour desktop", [](Settings& s) { s.colorMode = 0; }},
        {"--eat-image /p/eat.png",
         [](Settings& s) {
             s.eatMode = 1;
             s.imageFilename = "/p/eat.png";
         }},
        {"--eat-image /p/eat.png --eat-colour #000001",
         [](Settings& s) {
             // When both are given, the later option decides eatMode: the colour comes last here,
             // so eatMode is 0, yet the image file name is still kept.
             s.eatMode = 0;
             s.imageFilename = "/p/eat.png";
             s.colorMode = 1;
             s.backgroundColor = 0x010000;
         }},
        {"--eat-to image", [](Settings& s) { s.eatMode = 1; }},
        {"--eat-image /p/e.png --eat-to colour",
         [](Settings& s) {
             // --eat-to only switches eatMode; the file name given earlier stays in the settings.
             s.eatMode = 0;
             s.imageFilename = "/p/e.png";
         }},
        {"--eat-colour #FFFFFF --eat-to image",
         [](Settings& s) {
             // Likewise, --eat-to image keeps the colour and colorMode that were given before it.
             s.eatMode = 1;
             s.colorMode = 1;
             s.backgroundColor = 0xFFFFFF;
         }},
        {"--image-mode centre", [](Settings& s) { s.imageMode = 0; }},
        {"--image-mode center", [](Settings& s) { s.imageMode = 0; }},
        {"--image-mode stretch", [](Settings& s) { s.imageMode = 1; }},
        {"--image-mode tile", [](Settings& s) { s.imageMode = 2; }},
        // The kinds given are the run's only kinds; the built-in one takes part when named.
        {"--kind a.nibbler",
         [](Settings& s) {
             // A kind given without a ratio gets 100, and the built-in entry stays first with
             // ratio 0 because it was not named.
             s.nibblerKinds = {{kDefaultNibblerName, 0}, {"a.nibbler", 100}};
         }},
        {"--kind a.nibbler:7 --kind /x:y/b.nibbler:100",
         [](Settings& s) {
             // The ratio is read after the last ':', so a path such as "/x:y/b.nibbler" keeps its
             // inner colon; kinds keep the order in which they were given.
             s.nibblerKinds = {{kDefaultNibblerName, 0}, {"a.nibbler", 7}, {"/x:y/b.nibbler", 100}};
         }},
        {"--kind c:\\n\\a.nibbler:0",
         [](Settings& s) {
             // A Windows-style path with a drive colon splits the same way, and a ratio of 0 is
             // accepted as given.
             s.nibblerKinds = {{kDefaultNibblerName, 0}, {"c:\\n\\a.nibbler", 0}};
         }},
        {"--kind a.nibbler:3 --kind builtin:1",
         [](Settings& s) {
             // Naming builtin later on the line still places it first; only its ratio changes.
             s.nibblerKinds = {{kDefaultNibblerName, 1}, {"a.nibbler", 3}};
         }},
        {"--kind builtin:0 --kind a.nibbler:3",
         [](Settings& s) {
             s.nibblerKinds = {{kDefaultNibblerName, 0}, {"a.nibbler", 3}};
         }},
        {"--kind builtin",
         [](Settings& s) {
             s.nibblerKinds = {{kDefaultNibblerName, 100}};
         }},
        {"--kind builtin:5 --kind builtin:9",
         [](Settings& s) {
             // A repeated builtin does not add a second entry; the last ratio, 9, wins.
             s.nibblerKinds = {{kDefaultNibblerName, 9}};
         }},
        {"--kind ./builtin:4",
         [](Settings& s) {
             // Only the bare word "builtin" means the built-in kind; "./builtin" is an ordinary
             // file path.
             s.nibblerKinds = {{kDefaultNibblerName, 0}, {"./builtin", 4}};
         }},
        {"--kind=a:b.nibbler:+2",
         [](Settings& s) {
             // The '=' form works for --kind, and a '+' sign on the ratio is accepted; the last
             // ':' still separates the ratio 2.
             s.nibblerKinds = {{kDefaultNibblerName, 0}, {"a:b.nibbler", 2}};
         }},
    };
    // No case may correct anything: a correction would mean the table gave an out-of-range value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SaverOptions o = parse(c.line);
        ASSERT_EQ(o.action, SaverAction::run) << o.problem;
        Settings expected;
        c.expect(expected);
        EXPECT_EQ(o.settings, expected);
        EXPECT_TRUE(o.corrections.empty());
    }
}

// Without --kind, the file's list is kept unchanged; with any --kind, the whole list is rebuilt
// from the command line, so old1 and old2 disappear even when builtin is named again.
TEST(SaverOptions, KindsReplaceTheFilesWholeList) {
    Settings file;
    file.nibblerKinds = {{kDefaultNibblerName, 40}, {"old1.nibbler", 50}, {"old2.nibbler", 60}};
    const struct {
        const char* line;
        std::vector<KindEntry> kinds;
    } cases[] = {
        {"", file.nibblerKinds},
        {"--kind new.nibbler:5", {{kDefaultNibblerName, 0}, {"new.nibbler", 5}}},
        {"--kind builtin:40 --kind new.nibbler:5", {{kDefaultNibblerName, 40}, {"new.nibbler", 5}}},
        {"--kind builtin:7", {{kDefaultNibblerName, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SaverOptions o = parse(c.line, file);
        ASSERT_EQ(o.action, SaverAction::run) << o.problem;
        EXPECT_EQ(o.settings.nibblerKinds, c.kinds);
    }
}

// Out of range: corrected as the settings dialog corrects, one line each.
TEST(SaverOptions, OutOfRangeValuesAreCorrectedWithOneLineEach) {
    // The accessor returns std::int64_t so that fields of different types can be compared in one
    // table.
    const struct {
        const char* line;
        std::function<std::int64_t(const Settings&)> setting;
        std::int64_t value;
        const char* message;
    } cases[] = {
        {"--count 0", [](const Settings& s) { return s.numberOfNibblers; }, 1, "--count 0 is below 1; using 1"},
        {"--count -5", [](const Settings& s) { return s.numberOfNibblers; }, 1, "--count -5 is below 1; using 1"},
        {"--count 40000", [](const Settings& s) { return s.numberOfNibblers; }, 32767,
         "--count 40000 is above 32767; using 32767"},
        {"--count 99999999999999999999999", [](const Settings& s) { return s.numberOfNibblers; }, 32767,
         "--count 99999999999999999999999 is above 32767; using 32767"},
        {"--angles 3", [](const Settings& s) { return s.numberOfAngles; }, 4, "--angles 3 is below 4; using 4"},
        {"--angles 33", [](const Settings& s) { return s.numberOfAngles; }, 32, "--angles 33 is above 32; using 32"},
        {"--hunger 101", [](const Settings& s) { return s.hunger; }, 100, "--hunger 101 is above 100; using 100"},
        {"--hunger -1", [](const Settings& s) { return s.hunger; }, 0, "--hunger -1 is below 0; using 0"},
        {"--interval 0", [](const Settings& s) { return s.interval; }, 1, "--interval 0 is below 1; using 1"},
        {"--interval 65536", [](const Settings& s) { return s.interval; }, 65535,
         "--interval 65536 is above 65535; using 65535"},
        {"--kind a.nibbler:40000", [](const Settings& s) { return s.nibblerKinds.at(1).ratio; }, 32767,
         "--kind ratio 40000 is above 32767; using 32767"},
        {"--kind a.nibbler:-3", [](const Settings& s) { return s.nibblerKinds.at(1).ratio; }, 0,
         "--kind ratio -3 is below 0; using 0"},
        {"--kind builtin:99999", [](const Settings& s) { return s.nibblerKinds.at(0).ratio; }, 32767,
         "--kind ratio 99999 is above 32767; using 32767"},
    };
    // Out-of-range values still give a run; each one is clamped to the nearer end and yields
    // exactly one correction line, which quotes the value as typed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SaverOptions o = parse(c.line);
        ASSERT_EQ(o.action, SaverAction::run) << o.problem;
        EXPECT_EQ(c.setting(o.settings), c.value);
        ASSERT_EQ(o.corrections.size(), 1u);
        EXPECT_EQ(o.corrections[0], c.message);
    }
}

// Pins the shared range constants, so a change to the dialog's ranges shows up here as well as in
// the correction messages above.
TEST(SaverOptions, RangesAreTheSettingsDialogs) {
    EXPECT_EQ(kNibblerCountRange.min, 1);
    EXPECT_EQ(kAnglesRange.min, 4);
    EXPECT_EQ(kAnglesRange.max, 32);
    EXPECT_EQ(kHungerRange.max, 100);
    EXPECT_EQ(kIntervalRange.max, 65535);
    EXPECT_EQ(kNibblerRatioRange.max, 32767);
}

// Malformed lines: a usage error naming the option and what was wrong.
TEST(SaverOptions, MalformedLinesAreUsageErrorsNamingTheOption) {
    // Notes on the cases: "--count=" reports an empty whole number, while "--eat-image=" reports a
    // missing file name. A --kind without a ratio reads the text after its last ':' as the ratio,
    // hence the hint to add ":100". "--seed" is refused at 2^64, and "--window-id" at 2^32 and at
    // 0, whereas --count clamps an oversized number. An unknown option earlier on the line wins
    // over a later --help.
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"-x", "unknown option '-x'"},
        {"stray", "unexpected argument 'stray'"},
        {"--count", "--count needs a value"},
        {"--count abc", "--count needs a whole number, not 'abc'"},
        {"--count 1.5", "--count needs a whole number, not '1.5'"},
        {"--count=", "--count needs a whole number, not ''"},
        {"--angles 0x10", "--angles needs a whole number, not '0x10'"},
        {"--hunger - ", "--hunger needs a whole number, not '-'"},
        {"--interval 10ms", "--interval needs a whole number, not '10ms'"},
        {"--eat-colour red", "--eat-colour needs a colour as #RRGGBB (or 'desktop'), not 'red'"},
        {"--eat-colour #12345", "--eat-colour needs a colour as #RRGGBB (or 'desktop'), not '#12345'"},
        {"--eat-colour #12345G", "--eat-colour needs a colour as #RRGGBB (or 'desktop'), not '#12345G'"},
        {"--eat-colour #-12345", "--eat-colour needs a colour as #RRGGBB (or 'desktop'), not '#-12345'"},
        {"--eat-image", "--eat-image needs a value"},
        {"--eat-image=", "--eat-image needs a file name"},
        {"--eat-to picture", "--eat-to needs colour or image, not 'picture'"},
        {"--image-mode zoom", "--image-mode needs centre, stretch or tile, not 'zoom'"},
        {"--kind a.nibbler:",
         "--kind needs a whole number as the ratio after the last ':', not '' in 'a.nibbler:' "
         "(a file whose name holds ':' is given with its ratio, FILE:100)"},
        {"--kind a.nibbler:-",
         "--kind needs a whole number as the ratio after the last ':', not '-' in "
         "'a.nibbler:-' (a file whose name holds ':' is given with its ratio, FILE:100)"},
        {"--kind a.nibbler:5x",
         "--kind needs a whole number as the ratio after the last ':', not '5x' in "
         "'a.nibbler:5x' (a file whose name holds ':' is given with its ratio, FILE:100)"},
        {"--kind ant.nibbler:abc",
         "--kind needs a whole number as the ratio after the last ':', not 'abc' in "
         "'ant.nibbler:abc' (a file whose name holds ':' is given with its ratio, FILE:100)"},
        {"--kind /x:y/b.nibbler",
         "--kind needs a whole number as the ratio after the last ':', not 'y/b.nibbler' in "
         "'/x:y/b.nibbler' (a file whose name holds ':' is given with its ratio, FILE:100)"},
        {"--kind :5", "--kind needs a nibbler file or 'builtin', not ':5'"},
        {"--kind=", "--kind needs a nibbler file or 'builtin', not ''"},
        {"--seed -1", "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {"--seed 18446744073709551616",
         "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {"--window-id", "--window-id needs a value"},
        {"--window-id 0", "--window-id needs a window id (decimal, or hexadecimal as 0x...), not '0'"},
        {"--window-id 0x", "--window-id needs a window id (decimal, or hexadecimal as 0x...), not '0x'"},
        {"--window-id 12z", "--window-id needs a window id (decimal, or hexadecimal as 0x...), not '12z'"},
        {"--window-id 4294967296",
         "--window-id needs a window id (decimal, or hexadecimal as 0x...), not '4294967296'"},
        {"--window=yes", "--window takes no value"},
        {"--no-collisions=1", "--no-collisions takes no value"},
        {"--count 5 --bogus --help", "unknown option '--bogus'"},
    };
    // Only the action and the problem text are checked here; the settings of a failed parse are
    // not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SaverOptions o = parse(c.line);
        EXPECT_EQ(o.action, SaverAction::usageError);
        EXPECT_EQ(o.problem, c.problem);
    }
}

// --help wins over --version in either order and over options before it; --version alone gives
// version.
TEST(SaverOptions, HelpAndVersion) {
    EXPECT_EQ(parse("--help").action, SaverAction::help);
    EXPECT_EQ(parse("-h").action, SaverAction::help);
    EXPECT_EQ(parse("--count 5 --help").action, SaverAction::help);
    EXPECT_EQ(parse("--version").action, SaverAction::version);
    EXPECT_EQ(parse("--version --help").action, SaverAction::help);
    EXPECT_EQ(parse("--help --version").action, SaverAction::help);
}

// --configure accepts the single-dash form and yields to --help; like the other flags, it refuses
// an '=' value.
TEST(SaverOptions, ConfigureOpensTheSettingsProgram) {
    EXPECT_EQ(parse("--configure").action, SaverAction::configure);
    EXPECT_EQ(parse("-configure").action, SaverAction::configure);
    EXPECT_EQ(parse("--count 5 --configure").action, SaverAction::configure);
    EXPECT_EQ(parse("--configure --help").action, SaverAction::help);
    EXPECT_EQ(parse("--configure=yes").action, SaverAction::usageError);
    EXPECT_EQ(parse("--configure=yes").problem, "--configure takes no value");
}

// This is a substring search, so each listed name only has to appear somewhere in the usage text.
TEST(SaverOptions, UsageNamesEveryOption) {
    const std::string usage = saverUsage();
    for (const char* option :
         {"--window",     "--root",          "--window-id",  "--count",     "--angles", "--hunger",     "--interval",
          "--collisions", "--no-collisions", "--eat-colour", "--eat-image", "--eat-to", "--image-mode", "--kind",
          "--seed",       "--wayland",       "--x11",        "--configure", "--help",   "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// The manual page is written by hand; its option list is held to the table the parser and --help
// read: the same options in the same order, each in the synopsis, each with a value exactly when
// the option takes one, and each range as the parser corrects it.
TEST(SaverOptions, TheManualListsEveryOptionOfTheTable) {
    // NIBBLERS_MANUAL is a path macro given to this test; a missing file stops the test here.
    std::ifstream in(NIBBLERS_MANUAL);
    ASSERT_TRUE(in) << NIBBLERS_MANUAL;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Roff's escapes and fonts away: "\fB\-\-kind\fR" reads "--kind".
    const auto plain = [](std::string text) {
        // The order matters: font escapes come out before the lone backslash, otherwise "\fB"
        // would leave "fB" behind. For example, "\fB\-\-kind\fR" loses \fB, then \fR, then both
        // "\" to read "--kind".
        for (const char* escape : {"\\fB", "\\fR", "\\fI", "\\"}) {
            // After each erase the search starts again from the beginning, so every occurrence is
            // removed.
            for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape)) {
                text.erase(at, std::string_view(escape).size());
            }
        }
        return text;
    };
    std::string synopsis;
    struct Entry {
        std::string tag;        // the line after .TP
        std::string paragraph;  // the lines after it
    };
    std::vector<Entry> entries;
    std::string section;
    // ".SH" lines set the current section. SYNOPSIS lines are joined with spaces. In the two
    // option sections, the line after each ".TP" becomes an entry's tag (i skips past it), and the
    // lines that follow are added to that entry's paragraph. Lines before the first .TP are
    // ignored.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH ", 0) == 0) {
            section = lines[i].substr(4);
            continue;
        }
        if (section == "SYNOPSIS") synopsis += plain(lines[i]) + " ";
        const bool options = section == "WHERE IT DRAWS" || section == "SETTINGS FOR ONE RUN";
        if (options && lines[i] == ".TP" && i + 1 < lines.size()) {
            entries.push_back({plain(lines[++i]), {}});
        } else if (options && !entries.empty()) {
            entries.back().paragraph += plain(lines[i]) + " ";
        }
    }
    const auto rows = saverOptionTable();
    // Equal counts let entry i be paired with row i, which also holds the manual to the table's
    // order.
    ASSERT_EQ(entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SaverOptionRow& row = rows[i];
        SCOPED_TRACE(std::string(row.name));
        std::istringstream tag(entries[i].tag);
        std::string macro, name, value;
        // A tag is either a macro followed by the option, such as ".B --count N", or an option
        // written with fonts that begins with "--" itself.
        tag >> macro;
        if (macro.rfind("--", 0) == 0) {
            name = macro;  // a tag written with fonts, not a macro
        } else {
            tag >> name;
        }
        EXPECT_EQ(name, row.name);
        // A further word, such as the value's placeholder, must be present exactly when the row
        // takes a value.
        EXPECT_EQ(static_cast<bool>(tag >> value), !row.value.empty()) << entries[i].tag;
        // The synopsis must hold the name followed by a space when a value follows, as in "--count
        // "; an option without a value only needs its name.
        EXPECT_NE(synopsis.find(std::string(row.name) + (row.value.empty() ? "" : " ")), std::string::npos);
        if (row.range) {
            // Both ends of the range must appear as decimal text somewhere in the option's
            // paragraph.
            for (const std::int64_t end : {row.range->min, row.range->max}) {
                EXPECT_NE(entries[i].paragraph.find(std::to_string(end)), std::string::npos) << entries[i].paragraph;
            }
        }
    }
}

// The environment column is XSCREENSAVER_WINDOW. A set value gives a host placement even with no
// options, in hex or in decimal, while an empty value counts as unset. An explicit --window-id
// beats it, and --window ignores it. Among --window, --root and --window-id, the last one decides:
// "--window-id 5 --root" drops the 5 and falls back to the environment's window, if there is one.
// "0X1A" shows that the hex prefix may be uppercase.
TEST(SaverOptions, PlacementFromTheOptionsAndTheHostsEnvironment) {
    const struct {
        const char* line;
        std::optional<std::string_view> environment;
        SaverPlacement placement;
        std::optional<std::uint32_t> window;
    } cases[] = {
        {"", std::nullopt, SaverPlacement::fullScreen, std::nullopt},
        {"--window", std::nullopt, SaverPlacement::window, std::nullopt},
        {"--root", std::nullopt, SaverPlacement::host, std::nullopt},
        {"-root", std::nullopt, SaverPlacement::host, std::nullopt},
        {"--window-id 1234", std::nullopt, SaverPlacement::host, 1234u},
        {"--window-id 0x1a00007", std::nullopt, SaverPlacement::host, 0x1a00007u},
        {"--window-id 0X1A", std::nullopt, SaverPlacement::host, 0x1au},
        {"--root", "0x600002", SaverPlacement::host, 0x600002u},
        {"", "6291458", SaverPlacement::host, 6291458u},
        {"--window-id 77", "0x600002", SaverPlacement::host, 77u},
        {"--window", "0x600002", SaverPlacement::window, std::nullopt},
        {"--root", "", SaverPlacement::host, std::nullopt},
        {"--window --root", std::nullopt, SaverPlacement::host, std::nullopt},
        {"--window-id 5 --window", std::nullopt, SaverPlacement::window, std::nullopt},
        {"--window-id 5 --root", std::nullopt, SaverPlacement::host, std::nullopt},
        {"--window-id 5 --root", "0x600002", SaverPlacement::host, 0x600002u},
        {"--root --window-id 5", "0x600002", SaverPlacement::host, 5u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / XSCREENSAVER_WINDOW=" + std::string(c.environment.value_or("(unset)")));
        const SaverOptions o = parse(c.line, Settings{}, c.environment);
        ASSERT_EQ(o.action, SaverAction::run) << o.problem;
        EXPECT_EQ(o.placement, c.placement);
        EXPECT_EQ(o.hostWindow, c.window);
    }
}

// By default Wayland is chosen when WAYLAND_DISPLAY is set and X11 otherwise, and the later of
// --wayland and --x11 wins. Any X11 placement forces X11, whether it is --root, --window-id,
// --window or a window from the environment. --wayland combined with one of them leaves no display
// and a problem from chooseDisplay, even though parsing itself returned run.
TEST(SaverOptions, DisplayFromTheOptionsThePlacementAndTheEnvironment) {
    using D = SaverDisplay;
    const struct {
        const char* line;
        std::optional<std::string_view> xscreensaverWindow;
        bool waylandDisplaySet;
        std::optional<SaverDisplay> display;  // nothing: a usage error
    } cases[] = {
        {"", std::nullopt, true, D::wayland},
        {"", std::nullopt, false, D::x11},
        {"--x11", std::nullopt, true, D::x11},
        {"--wayland", std::nullopt, false, D::wayland},
        {"--wayland --x11", std::nullopt, true, D::x11},
        {"--x11 --wayland", std::nullopt, false, D::wayland},
        // An X11 window to draw in means X11, whatever the environment says.
        {"--root", std::nullopt, true, D::x11},
        {"--window-id 0x600002", std::nullopt, true, D::x11},
        {"", "0x600002", true, D::x11},
        {"--window", std::nullopt, true, D::x11},
        {"--x11 --root", std::nullopt, true, D::x11},
        {"--wayland --root", std::nullopt, true, std::nullopt},
        {"--wayland", "0x600002", true, std::nullopt},
        {"--wayland --window", std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.waylandDisplaySet ? " with" : " without") + " WAYLAND_DISPLAY");
        const SaverOptions o = parse(c.line, Settings{}, c.xscreensaverWindow);
        ASSERT_EQ(o.action, SaverAction::run) << o.problem;
        const DisplayChoice choice = chooseDisplay(o, c.waylandDisplaySet);
        EXPECT_EQ(choice.display, c.display);
        // A problem is reported exactly when no display could be chosen.
        EXPECT_EQ(choice.problem.empty(), c.display.has_value()) << choice.problem;
    }
    EXPECT_EQ(parse("--wayland=yes").action, SaverAction::usageError);
}

// A bad value in the environment fails like a bad option, and the message quotes the value.
TEST(SaverOptions, AMalformedHostWindowInTheEnvironmentIsAUsageError) {
    const SaverOptions o = parse("--root", Settings{}, "screen");
    EXPECT_EQ(o.action, SaverAction::usageError);
    EXPECT_EQ(o.problem, "XSCREENSAVER_WINDOW holds no window id: 'screen'");
}

// The seed takes the whole unsigned 64-bit range, 0 included, and the '=' form.
TEST(SaverOptions, SeedMakesTheRunRepeatable) {
    EXPECT_EQ(parse("--seed 0").seed, 0u);
    EXPECT_EQ(parse("--seed 18446744073709551615").seed, 18446744073709551615u);
    EXPECT_EQ(parse("--seed=42").seed, 42u);
}

// parseHexColor needs '#' followed by exactly six hex digits and refuses a sign; its result puts
// red in the low byte: "#ff0000" gives 0x0000FF.
TEST(HexColor, ReadsRedGreenBlueIntoTheSettingsOrder) {
    EXPECT_EQ(parseHexColor("#ff0000"), 0x0000FF);
    EXPECT_EQ(parseHexColor("#00FF00"), 0x00FF00);
    EXPECT_EQ(parseHexColor("#0000ff"), 0xFF0000);
    EXPECT_FALSE(parseHexColor("ff0000"));
    EXPECT_FALSE(parseHexColor("#ff00000"));
    EXPECT_FALSE(parseHexColor("#+f0000"));
}

// The command line: --add-to-xscreensaver is an action of its own; --select goes only with it.
TEST(SaverOptions, AddToXscreensaverAndSelect) {
    // Here the words are given directly rather than through split. The select column is only
    // checked when the action is not a usage error, so it is ignored in the error rows.
    const struct {
        std::vector<std::string> line;
        SaverAction action;
        bool select;
    } lines[] = {
        {{"--add-to-xscreensaver"}, SaverAction::addToXscreensaver, false},
        {{"--add-to-xscreensaver", "--select"}, SaverAction::addToXscreensaver, true},
        {{"-select", "-add-to-xscreensaver"}, SaverAction::addToXscreensaver, true},
        {{"--add-to-xscreensaver", "--help"}, SaverAction::help, false},
        {{"--select"}, SaverAction::usageError, true},
        {{"--select=1", "--add-to-xscreensaver"}, SaverAction::usageError, true},
        {{"--add-to-xscreensaver=yes"}, SaverAction::usageError, false},
    };
    for (const auto& l : lines) {
        const SaverOptions options = parseSaverOptions(l.line, Settings{});
        EXPECT_EQ(options.action, l.action) << l.line.front();
        if (l.action != SaverAction::usageError) {
            EXPECT_EQ(options.select, l.select) << l.line.front();
        }
    }
    // --select alone is refused with this message, while --add-to-xscreensaver is accepted in
    // either order relative to it.
    EXPECT_EQ(parseSaverOptions({"--select"}, Settings{}).problem, "--select goes with --add-to-xscreensaver");
}

}  // namespace
}  // namespace nib
