/*
 * Checks listInXscreensaver, which puts a command into the programs list of an XScreenSaver
 * preferences text. When the file has no list, it copies one from an app-defaults text. It reports
 * the new text, the entry's 1-based place, whether it added or selected the entry, and any
 * problem. Each table row feeds in a starting file and a request to select or not, then compares
 * the whole resulting text; each result is fed back in to show that a second run changes nothing.
 * Other tests cover refusing when no list exists anywhere, building the command from a path, and
 * describeListing's report.
 */
#include "settings/xscreensaver_list.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nib {
namespace {

constexpr std::string_view kCommand = "/usr/libexec/xscreensaver/nibblers --root";
// The entry expected for kCommand: the quoted name, the command and the escaped \n that ends an
// entry, but no backslash-newline continuing the list. Each expected text therefore appends "\\\n"
// or "\n" after it, depending on whether more lines of the list follow.
const std::string kOurs = "\t\t  \"Nibblers\"  /usr/libexec/xscreensaver/nibblers --root\t\t    \\n";

// XScreenSaver's defaults, in the form of its app-defaults file.
constexpr std::string_view kDefaults =
    "! comment\n"
    "*mode:\t\t\trandom\n"
    "*programs:\t\t\t\t\\\n"
    "\t\t\t\tmaze --root\t\t\\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\\n\\\n"
    "\t\t\t\tqix --root\t\t\\n\n"
    "\n"
    "*hacks.qix.name: Qix\n";

// One case. number is the expected 1-based place of the Nibblers entry, counting only non-blank
// entries. added says whether the run had to insert the entry rather than find it.
struct Shape {
    const char* what;
    std::optional<std::string> file;  // ~/.xscreensaver before; nullopt: there is none
    // When true, the run must also set mode to one and selected to the entry's 0-based index,
    // which is number minus one.
    bool select;
    std::string expected;  // after
    int number;
    bool added;
};

TEST(XscreensaverList, AddsNibblersOnceKeepingEveryOtherLine) {
    const std::string written =  // as xscreensaver-settings writes the file
        "# XScreenSaver Preferences File\n"
        "timeout:\t0:10:00\n"
        "mode:\t\trandom\n"
        "selected:\t-1\n"
        "\n"
        "programs:\t\t\t\t\\\n"
        "\t\t\t\tmaze --root\t\t\\n\\\n"
        "-\t\t\t\tpyro --root\t\t\\n\\\n"
        "\n"
        "\n"
        "pointerHysteresis:  10\n";
    // The entry goes after pyro as number 3. The continuation and blank line that closed the list
    // follow it, and every other line is untouched.
    const std::string writtenWithOurs =
        "# XScreenSaver Preferences File\n"
        "timeout:\t0:10:00\n"
        "mode:\t\trandom\n"
        "selected:\t-1\n"
        "\n"
        "programs:\t\t\t\t\\\n"
        "\t\t\t\tmaze --root\t\t\\n\\\n"
        "-\t\t\t\tpyro --root\t\t\\n\\\n" +
        kOurs +
        "\\\n"
        "\n"
        "\n"
        "pointerHysteresis:  10\n";
    // The defaults' programs list with the leading asterisk dropped. Its last entry, qix, gets a
    // continuation so that ours follows as number 4. Nothing else from the defaults is copied: not
    // the ! comment, not *mode, not the hacks name.
    const std::string fromDefaults =
        "programs:\t\t\t\t\\\n"
        "\t\t\t\tmaze --root\t\t\\n\\\n"
        "- GL: \t\t\t\tsuperquadrics --root\t\\n\\\n"
        "\t\t\t\tqix --root\t\t\\n\\\n" +
        kOurs + "\n\n";
    // Written only when there was no file at all; a file without a list keeps its own first lines
    // instead.
    const std::string header =
        "# XScreenSaver Preferences File\n"
        "# Written by nibblers --add-to-xscreensaver: the list of display modes of XScreenSaver's\n"
        "# defaults, with Nibblers added. XScreenSaver takes every other setting from its defaults;\n"
        "# xscreensaver-settings writes them here when it saves.\n";
    // Worked rows. An entry with its own name, path and a leading minus is still found and left as
    // it is. A last entry lacking \n or a continuation gets one before ours. A later programs:
    // overrides an earlier one, and the blank entry between a and b is not counted, so ours is 3.
    // With select, selected is number minus one (2 for number 3), and a missing mode or selected
    // line is added just above the list.
    const Shape shapes[] = {
        {"as xscreensaver-settings writes it", written, false, writtenWithOurs, 3, true},
        {"listed already: left alone", writtenWithOurs, false, writtenWithOurs, 3, false},
        {"listed with a name and a visual, switched off",
         "programs: maze -root \\n\\\n- GL: \"Nibblers (fast)\" /opt/x/nibblers -root -count 3 \\n\\\n\n", false,
         "programs: maze -root \\n\\\n- GL: \"Nibblers (fast)\" /opt/x/nibblers -root -count 3 \\n\\\n\n", 2, false},
        {"no file: the defaults' list and ours", std::nullopt, false, header + "\n" + fromDefaults, 4, true},
        {"a file without a list: the defaults' list added, nothing else changed", "# mine\nlock:\tTrue", false,
         "# mine\nlock:\tTrue\n\n" + fromDefaults, 4, true},
        {"the last line ends the list without a continuation",
         "programs:\tmaze -root \\n\\\n  qix -root \\n\nlock: False\n", false,
         "programs:\tmaze -root \\n\\\n  qix -root \\n\\\n" + kOurs + "\nlock: False\n", 3, true},
        {"the last entry has no \\n after it", "programs:\tmaze -root \\n\\\n  qix -root\n", false,
         "programs:\tmaze -root \\n\\\n  qix -root \\n\\\n" + kOurs + "\n", 3, true},
        {"an empty list", "programs:\nlock: False", false, "programs:\\\n" + kOurs + "\nlock: False", 1, true},
        {"blank entries are not counted; a later programs: holds",
         "programs: old -root\nprograms:\t\\\n  a -root \\n\\\n  \\n\\\n  b -root \\n\\\n\n", false,
         "programs: old -root\nprograms:\t\\\n  a -root \\n\\\n  \\n\\\n  b -root \\n\\\n" + kOurs + "\\\n\n", 3, true},
        {"selected: mode and selected set where they are", written, true,
         "# XScreenSaver Preferences File\ntimeout:\t0:10:00\nmode:\t\tone\nselected:\t\t2\n" +
             writtenWithOurs.substr(writtenWithOurs.find("\nprograms:")),
         3, true},
        {"selected with neither in the file: both added before the list", "programs: a -root \\n\\\n\n", true,
         "mode:\t\tone\nselected:\t\t1\nprograms: a -root \\n\\\n" + kOurs + "\\\n\n", 2, true},
        {"a mode option inside an entry is not the mode", "programs:\t\\\n mode: -root \\n\\\n\nmode: random\n", true,
         "selected:\t\t1\nprograms:\t\\\n mode: -root \\n\\\n" + kOurs + "\\\n\nmode:\t\tone\n", 2, true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // Turns the owned optional string into the optional view listInXscreensaver takes, keeping
        // nullopt for the no-file case.
        const auto file = shape.file ? std::optional<std::string_view>(*shape.file) : std::nullopt;
        const XscreensaverListing listing = listInXscreensaver(file, kDefaults, kCommand, shape.select);
        EXPECT_EQ(listing.problem, "");
        EXPECT_EQ(listing.text, shape.expected);
        EXPECT_EQ(listing.number, shape.number);
        EXPECT_EQ(listing.added, shape.added);
        EXPECT_EQ(listing.selected, shape.select);
        // Once is once: a second run changes nothing.
        const XscreensaverListing again = listInXscreensaver(listing.text, kDefaults, kCommand, shape.select);
        EXPECT_EQ(again.text, listing.text);
        EXPECT_EQ(again.number, listing.number);
        EXPECT_FALSE(again.added);
    }
}

TEST(XscreensaverList, SaysWhenNibblersIsSwitchedOff) {
    // Nibblers is the only entry and has a leading minus, so it is found as number 1 and reported
    // as switched off. No defaults are needed because the file has a list, and describeListing
    // gets an empty defaults path.
    const auto listing =
        listInXscreensaver("programs: \\\n-  nibblers --root \\n\\\n\n", std::nullopt, kCommand, false);
    EXPECT_TRUE(listing.switchedOff);
    EXPECT_EQ(listing.number, 1);
    EXPECT_NE(describeListing(listing, "/h/.xscreensaver", "").find("switched off"), std::string::npos);
}

TEST(XscreensaverList, RefusesWithoutAListToStartFrom) {
    // All four pairings (no defaults or defaults without *programs, with no file or a file without
    // programs) leave no list to start from. Each must report a problem and return no text.
    for (const auto& defaults : {std::optional<std::string_view>{}, std::optional<std::string_view>("*mode: one\n")}) {
        for (const auto& file : {std::optional<std::string_view>{}, std::optional<std::string_view>("lock: True\n")}) {
            const auto listing = listInXscreensaver(file, defaults, kCommand, true);
            EXPECT_NE(listing.problem, "");
            EXPECT_EQ(listing.text, "");
        }
    }
}

TEST(XscreensaverList, CommandOnlyForPathsXscreensaverRunsAsTheyAre) {
    // Paths made of letters, digits, slashes, dots, dashes, underscores and plus signs get "
    // --root" appended unchanged.
    EXPECT_EQ(xscreensaverCommand("/usr/libexec/xscreensaver/nibblers"), "/usr/libexec/xscreensaver/nibblers --root");
    EXPECT_EQ(xscreensaverCommand("/opt/nib-2.0_x+y/nibblers"), "/opt/nib-2.0_x+y/nibblers --root");
    // Each of these paths contains a blank, a dollar sign, a quote, a backslash, a semicolon or an
    // apostrophe, or is empty; each must give an empty command.
    for (const char* path : {"/home/a b/nibblers", "/tmp/$x/nibblers", "/tmp/\"q\"/nibblers", "/tmp/x\\y", "",
                             "/tmp/a;b/nibblers", "/tmp/it's/nibblers"}) {
        EXPECT_EQ(xscreensaverCommand(path), "") << path;
    }
}

TEST(XscreensaverList, DescribesWhatItDid) {
    XscreensaverListing listing;
    listing.number = 7;
    listing.added = true;
    listing.listCopied = true;
    listing.selected = true;
    // With listCopied, the report names the defaults path the list came from. With selected, it
    // gives the 0-based value 6 and the 1-based select command for number 7.
    const std::string said = describeListing(listing, "/home/u/.xscreensaver", "/etc/X11/app-defaults/XScreenSaver");
    for (const char* part : {"/etc/X11/app-defaults/XScreenSaver", "Added Nibblers", "as number 7", "selected: 6",
                             "xscreensaver-command -select 7"}) {
        EXPECT_NE(said.find(part), std::string::npos) << part << " in\n" << said;
    }
}

}  // namespace
}  // namespace nib
