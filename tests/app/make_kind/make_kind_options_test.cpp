/*
 * Tests the kind maker's command-line parser. Lines are split into words and passed to
 * parseMakeKindOptions, and the test checks the recipe fields, the run fields and the first
 * problem it reports. Further tests hold makeKindUsage and the hand-written manual page to
 * makeKindOptionTable, row by row and in order.
 */
#include "app/make_kind/make_kind_options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nib {
namespace {

// Splits on whitespace with no quoting, in the same way as the saver test's helper.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "--facing right" becomes 90 degrees; --mouth sets mouthDist and --radius sets minDist.
TEST(MakeKindOptions, EachOptionSetsItsPartOfTheRecipeOrTheRun) {
    const MakeKindOptions o = parseMakeKindOptions(
        words("--facing right --size 48 --alpha-threshold 200 --mouth 9 --radius 11 --output a/bug.nibbler --force "
              "--preview p --angles 12 bug.png walk-2.png"));
    ASSERT_EQ(o.problem, "");
    EXPECT_EQ(o.recipe.facing, 90.0);
    EXPECT_EQ(o.recipe.size, 48);
    EXPECT_EQ(o.recipe.alphaThreshold, 200);
    EXPECT_EQ(o.recipe.mouthDist, 9);
    EXPECT_EQ(o.recipe.minDist, 11);
    EXPECT_EQ(o.output, "a/bug.nibbler");
    EXPECT_TRUE(o.force);
    EXPECT_EQ(o.preview, "p");
    EXPECT_EQ(o.angles, 12);
    EXPECT_EQ(o.pictures, (std::vector<std::string>{"bug.png", "walk-2.png"}));
    EXPECT_FALSE(o.help);

    // The defaults checked here are 16 angles, an alpha threshold of 128 and no mouth distance.
    const MakeKindOptions plain = parseMakeKindOptions(words("bug.png"));
    EXPECT_EQ(plain.problem, "");
    EXPECT_EQ(plain.angles, 16);
    EXPECT_EQ(plain.recipe.alphaThreshold, 128);
    EXPECT_FALSE(plain.recipe.mouthDist.has_value());
    // After "--", and in words without "--", everything is a picture.
    EXPECT_EQ(parseMakeKindOptions(words("-x -- --force")).pictures, (std::vector<std::string>{"-x", "--force"}));
    EXPECT_TRUE(parseMakeKindOptions(words("-h")).help);
    // --help on its own needs no picture, so it reports no problem.
    EXPECT_EQ(parseMakeKindOptions(words("--help")).problem, "");
}

// A wrong command line: the first problem, naming the option. Numbers out of the kind maker's
// range are its to refuse (with the reason), except the preview's headings.
TEST(MakeKindOptions, WrongLinesSayWhatIsWrong) {
    // Unlike the saver, "--size=4" is not split at '=' and counts as an unknown option. "--size 2"
    // passes because the size range is left to the kind maker, while --angles is range-checked
    // here. A problem is still reported when --help is also given.
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"", "no picture given"},
        {"--force", "no picture given"},
        {"--colour red bug.png", "unknown option --colour"},
        {"--size=4 bug.png", "unknown option --size=4"},
        {"bug.png --size", "--size needs a value"},
        {"--size big bug.png", "--size takes a whole number, not \"big\""},
        {"--size 2 bug.png", ""},
        {"--mouth 9x bug.png", "--mouth takes a whole number, not \"9x\""},
        {"--facing north bug.png", "--facing takes up, right, down, left or a number of degrees, not \"north\""},
        {"--angles 3 bug.png", "--angles takes 4 to 360"},
        {"--angles 361 bug.png", "--angles takes 4 to 360"},
        {"--angles many bug.png", "--angles takes a whole number, not \"many\""},
        {"--output bug.bmp bug.png", "--output must name a .nibbler file"},
        {"--help --output bug.bmp", "--output must name a .nibbler file"},
        {"--bogus --help", "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseMakeKindOptions(words(c.line)).problem, c.problem);
    }
}

// Each row must appear as two spaces, the name, the value if it has one, and then a space; a range
// must appear as "MIN to MAX".
TEST(MakeKindOptions, UsageShowsEveryOptionWithItsValue) {
    const std::string usage = makeKindUsage();
    for (const MakeKindOptionRow& row : makeKindOptionTable()) {
        const std::string shown =
            "  " + std::string(row.name) + (row.value.empty() ? "" : " " + std::string(row.value));
        EXPECT_NE(usage.find(shown + " "), std::string::npos) << shown;
        if (row.range) {
            EXPECT_NE(usage.find(std::to_string(row.range->min) + " to " + std::to_string(row.range->max)),
                      std::string::npos)
                << row.name;
        }
    }
    // rfind at position 0 checks that the usage text begins with this line.
    EXPECT_EQ(usage.rfind("usage: nibblers-make-kind [options] PICTURE [PICTURE...]\n", 0), 0u);
}

// The manual page is written by hand; its option list is held to the table the parser and --help
// read: the same options in the same order, each with a value exactly when the option takes one,
// and each range as the help gives it.
TEST(MakeKindOptions, TheManualListsEveryOptionOfTheTable) {
    std::ifstream in(NIBBLERS_MAKE_KIND_MANUAL);
    ASSERT_TRUE(in) << NIBBLERS_MAKE_KIND_MANUAL;
    // "\(mu" is roff's multiplication sign, and it must be removed before the lone backslash is.
    const auto plain = [](std::string text) {
        for (const char* escape : {"\\fB", "\\fR", "\\fI", "\\(mu", "\\"}) {
            for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape)) {
                text.erase(at, std::string_view(escape).size());
            }
        }
        return text;
    };
    struct Entry {
        std::string tag;        // the line after .TP
        std::string paragraph;  // the lines after it
    };
    std::vector<Entry> entries;
    std::string section;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH ", 0) == 0) {
            section = lines[i].substr(4);
            continue;
        }
        // Only the OPTIONS section is read; each .TP starts an entry, and the lines that follow
        // form its paragraph.
        if (section != "OPTIONS") continue;
        if (lines[i] == ".TP" && i + 1 < lines.size()) {
            entries.push_back({plain(lines[++i]), {}});
        } else if (!entries.empty()) {
            entries.back().paragraph += plain(lines[i]) + " ";
        }
    }
    const auto rows = makeKindOptionTable();
    ASSERT_EQ(entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MakeKindOptionRow& row = rows[i];
        SCOPED_TRACE(std::string(row.name));
        std::istringstream tag(entries[i].tag);
        std::string macro, name, value;
        // Unlike in the saver test, each tag is read as a macro followed by the name, so a tag
        // written with fonts alone would fail.
        tag >> macro >> name;
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(static_cast<bool>(tag >> value), !row.value.empty()) << entries[i].tag;
        // The paragraph must give the range in the same "MIN to MAX" phrasing that the usage uses.
        if (row.range) {
            EXPECT_NE(
                entries[i].paragraph.find(std::to_string(row.range->min) + " to " + std::to_string(row.range->max)),
                std::string::npos)
                << entries[i].paragraph;
        }
    }
}

}  // namespace
}  // namespace nib
