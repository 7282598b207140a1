/*
 * Checks the texts the help and about dialogs show, and the keys those dialogs react to. It covers
 * CRLF line endings, the opening banner and contents list, the section headings in order, each
 * setting and quoted rule, the platform-specific passages, the about box's seven lines, and the
 * contact and homepage links. The parameterised fixture builds the help text once per platform, so
 * the shared checks run for Windows and POSIX alike. Tests whose wording differs per platform
 * iterate their own case table instead. linesOf splits only on "\r\n", the ending both texts are
 * required to use.
 */
#include "dialogs/help_text.hpp"
#include "settings/project_info.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nib {
namespace {

// Splits on "\r\n" only, and pushes the last piece only when text remains after the final
// separator. So "a\r\n\r\nb" gives "a", "", "b", while "a\r\n" gives just "a" with no trailing
// empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The parts every platform's help text has alike.
class HelpTextOn : public ::testing::TestWithParam<Platform> {
protected:
    // Built once per test from the parameter, the platform the instance runs for.
    const std::string text = helpText(GetParam());
};

// The name generator labels the two instances "windows" and "posix" in test output, instead of
// index numbers.
INSTANTIATE_TEST_SUITE_P(Platforms, HelpTextOn, ::testing::Values(Platform::windows, Platform::posix),
                         [](const auto& param) { return param.param == Platform::windows ? "windows" : "posix"; });

TEST_P(HelpTextOn, EndsEveryLineWithCarriageReturnAndLineFeed) {
    // Both the help text and the about text must satisfy the rule. Each \n must follow a \r and
    // each \r must precede a \n, so neither a bare LF nor a bare CR may appear. ASSERT stops at
    // the first bad index, which is streamed.
    for (const std::string* shown : {&text, &aboutText()}) {
        for (std::size_t i = 0; i < shown->size(); ++i) {
            if ((*shown)[i] == '\n') {
                ASSERT_TRUE(i > 0 && (*shown)[i - 1] == '\r') << i;
            }
            if ((*shown)[i] == '\r') {
                ASSERT_TRUE(i + 1 < shown->size() && (*shown)[i + 1] == '\n') << i;
            }
        }
    }
}

TEST_P(HelpTextOn, OpensWithTheBannerAndTheContents) {
    const auto lines = linesOf(text);
    const std::vector<std::string> opening = {
        std::string(33, '*'),
        std::string(17, ' ') + "Nibblers!",
        std::string(33, '*'),
        "",
        "Contents:",
        "-About the program, copyright, etc.",
        "-How to install/un-install",
        "-How to use",
        "-Setting the settings",
        "-How to create your own nibblers",
    };
    ASSERT_GE(lines.size(), opening.size());
    // Only the leading lines are compared, so later sections can change freely. The cast turns the
    // size into a signed iterator offset.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(opening.size())), opening);
}

TEST_P(HelpTextOn, HasTheSectionsInOrder) {
    const std::string stars(9, '*');
    const std::vector<std::string> headings = {
        stars + "  About the program, copyright, etc.  " + stars,
        stars + "  How to install/un-install  " + stars,
        stars + "  How to use  " + stars,
        stars + "  Setting the settings  " + stars,
        "--- General settings ---",
        "--- Nibblers ---",
        "--- Eating ---",
        "--- Background color ---",
        "--- Image options ---",
        stars + "  How to create your own nibblers " + stars,
        "--- The nibbler file ---",
        "--- The nibbler image file ---",
        "--Image file format",
        "--Image layout",
        "--Nibbler and mask images",
    };
    // Searching from the last match onward makes the order of the headings part of the check.
    std::size_t at = 0;
    for (const auto& heading : headings) {
        SCOPED_TRACE(heading);
        // Wrapping the heading in CRLF makes it match a whole line, not part of a longer line.
        const std::size_t found = text.find("\r\n" + heading + "\r\n", at);
        ASSERT_NE(found, std::string::npos);
        // Advancing by one, not past the whole match, keeps this heading's trailing "\r\n" in
        // reach. The next heading, if it is on the very next line, needs it as its leading
        // separator; skipping the leading "\r" is still enough to stop the same heading matching
        // twice.
        at = found + 1;
    }
}

TEST_P(HelpTextOn, NamesEverySettingAndQuotesTheRules) {
    // Each setting must begin a line with "*" or "-" and be followed by " - ". The quoted rules
    // may appear anywhere in the text.
    const char* expected[] = {
        "\r\n*Number of nibblers - ",
        "\r\n*Number of angles - ",
        "\r\n*Hunger - ",
        "\r\n*Interval - ",
        "\r\n*Enable collision detection - ",
        "\r\n*Add nibbler - ",
        "\r\n*Remove nibbler - ",
        "\r\n*The nibbler list - ",
        "\r\n*Nibbler file - ",
        "\r\n*Ratio - ",
        "\r\n*Eat to background color - ",
        "\r\n*Eat to image - ",
        "\r\n*Use desktop background color - ",
        "\r\n*Use this color: - ",
        "\r\n*Image file: - ",
        "\r\n*Center - ",
        "\r\n*Stretch - ",
        "\r\n*Tile - ",
        "\r\n-Image name - ",
        "\r\n-Mouth distance - ",
        "\r\n-Minimum distance around nibbler - ",
        "Minimum is 4, maximum is 32, 16 works best.",
        "Influences the time a nibbler spends eating.",
        "Specifies the interval in milliseconds between each move.",
        "If the ratio is 0, the nibbler won't be used. If all ratios are 0, the default nibbler will be used.",
        "image can only be in the same directory as the nibbler file or in a sub-directory.",
        "The following formats are supported: bmp, dib, jpg, jpeg, png, gif, ",
        "So if there are 3 images, the sequence is 1-2-3-2-1-2-...",
        "nibblersConfig.cfg",
    };
    for (const char* part : expected) {
        SCOPED_TRACE(part);
        EXPECT_NE(text.find(part), std::string::npos);
    }
    // The contact and homepage strings must appear verbatim, while no "mailto:" link or no-reply
    // address may.
    EXPECT_NE(text.find(std::string(contactText())), std::string::npos);
    EXPECT_NE(text.find(std::string(homepageText())), std::string::npos);
    EXPECT_EQ(text.find("mailto:"), std::string::npos);
    EXPECT_EQ(text.find("noreply"), std::string::npos);
}

// Installing, choosing the saver and where the settings live are told for the platform at hand,
// and nothing of the other platform's way slips in.
TEST(HelpText, TellsThePlatformsOwnWay) {
    // For each platform, every "says" phrase must be present and every "never" phrase absent, so
    // wording from the other platform cannot slip in.
    const struct {
        Platform platform;
        std::vector<std::string> says;
        std::vector<std::string> never;
    } cases[] = {
        {Platform::windows,
         {"\"nibblers.scr\" into your Windows directory", "remove \"nibblers.scr\"", "%APPDATA%\\Nibblers",
          "display properties", "bmp, dib, jpg, jpeg, png, gif, wmf, emf, ico and cur.",
          "*Use desktop background color - The background color of your Windows desktop."},
         {"xscreensaver", "cmake --install", "nibblers-settings", "~/.config", "GNOME, MATE or Cinnamon",
          "nibblers-starter", "wlroots"}},
        {Platform::posix,
         {"Debian package", "cmake --install", "programs:", "~/.xscreensaver", "\"nibblers --root\"",
          "\"nibblers --add-to-xscreensaver\"", "nibblers-settings", "~/.config/nibblers", "$XDG_CONFIG_HOME/nibblers",
          "GNOME, KDE Plasma, sway and other wlroots compositors, Xfce and MATE", "\"Start by itself...\"",
          "nibblers-starter", "~/.config/autostart", "Lock the screen when Nibblers ends", "png, gif, ico and cur",
          "*Use desktop background color - The desktop's own background color: the background color of GNOME, "
          "MATE or Cinnamon when one of them is running",
          "Where the desktop names none (X itself keeps no readable background color), it is the classic Windows "
          "desktop color, a dark steel blue (red 58, green 110, blue 165)."},
         {"nibblers.scr", "%APPDATA%", "Windows directory", "emf", "your Windows desktop"}},
    };
    for (const auto& c : cases) {
        const std::string text = helpText(c.platform);
        for (const auto& part : c.says) {
            SCOPED_TRACE("says: " + part);
            EXPECT_NE(text.find(part), std::string::npos);
        }
        for (const auto& part : c.never) {
            SCOPED_TRACE("never: " + part);
            EXPECT_EQ(text.find(part), std::string::npos);
        }
    }
}

TEST(AboutText, HasSevenLinesEndingWithTheLinkLabels) {
    const std::string& text = aboutText();
    // The text must end in "\r\n", so linesOf yields exactly seven lines with no empty eighth.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Nibblers!");
    EXPECT_EQ(lines[1], "version 2.0.2 - May 2003");
    // The version --version prints and the packages carry.
    EXPECT_EQ(lines[1].substr(8, kVersionText.size()), kVersionText);
    EXPECT_FALSE(lines[2].empty());
    EXPECT_FALSE(lines[3].empty());
    // A blank line separates the description from the two link labels.
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Homepage:");
    EXPECT_EQ(lines[6], "Contact:");
}

// The contact reaches the makers: the project's issue tracker, not a no-reply mailbox.
TEST(HelpLinks, ContactIsTheIssueTracker) {
    EXPECT_EQ(std::string(contactText()), std::string(homepageText()) + "/issues");
    EXPECT_EQ(homepageText().rfind("https://", 0), 0u);
    EXPECT_EQ(homepageText().find(','), std::string_view::npos);
}

TEST(HelpKeys, OnlyEscapeCloses) {
    EXPECT_TRUE(helpClosesOnKey(Key::escape));
    // Enter, Tab, Space, typed characters and any other key leave help open.
    for (const Key key : {Key::enter, Key::tab, Key::space, Key::character, Key::other}) {
        SCOPED_TRACE(static_cast<int>(key));
        EXPECT_FALSE(helpClosesOnKey(key));
    }
}

TEST(HelpKeys, AFocusedLinkOpensWithEnterOrSpace) {
    EXPECT_TRUE(linkOpensOnKey(Key::enter));
    EXPECT_TRUE(linkOpensOnKey(Key::space));
    // Escape, Tab, typed characters, Copy and other keys leave a focused link unopened.
    for (const Key key : {Key::escape, Key::tab, Key::character, Key::copy, Key::other}) {
        SCOPED_TRACE(static_cast<int>(key));
        EXPECT_FALSE(linkOpensOnKey(key));
    }
}

}  // namespace
}  // namespace nib
