/*
 * Checks the caption table the dialogs are built from. Each Caption pairs a DialogItem with its
 * kind, its text (a tilde before the access-key letter), a unique name and the dialog it belongs
 * to. Helpers derive the access key, the text in each toolkit's marker form or plain, the control
 * a label's key moves to, and texts with values filled into their places. The file-choice tests
 * check the titles and filters of the three open-file choices built on the same table.
 */
#include "dialogs/captions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dialogs/file_choices.hpp"

namespace nib {
namespace {

// Gathers the captions of one dialog, leaving out messages and file-dialog titles, so only the
// dialog's own items remain.
std::vector<const Caption*> captionsOf(DialogItem dialog) {
    std::vector<const Caption*> out;
    for (const Caption& c : captions()) {
        if (c.kind != ItemKind::message && c.kind != ItemKind::fileDialog && dialogOf(c.item) == dialog) {
            out.push_back(&c);
        }
    }
    return out;
}

// Alt+A, Alt+L, Alt+N and Alt+T landed on the first of several controls sharing the key.
TEST(Captions, NoTwoControlsOfADialogShareAnAccessKey) {
    for (const DialogItem dialog : {DialogItem::settingsWindow, DialogItem::helpWindow, DialogItem::starterWindow}) {
        // Maps each key already used to the caption that took it. When emplace finds the key
        // already present, it returns the earlier entry, so the failure can name both captions.
        std::map<char, std::string> seen;
        for (const Caption* c : captionsOf(dialog)) {
            const auto key = accessKey(c->text);
            // A caption without a tilde has no key and cannot clash.
            if (!key) continue;
            SCOPED_TRACE(std::string(c->text));
            const auto [where, fresh] = seen.emplace(*key, std::string(c->text));
            EXPECT_TRUE(fresh) << "'" << *key << "' is also the key of " << where->second;
        }
    }
}

TEST(Captions, EveryControlThatTakesTheFocusOrLabelsOneHasAKeyOrAReason) {
    // The path boxes are read-only and reached with Tab: the letters of the dialog's captions are
    // all taken, so their labels have none. The help text, the links and the list take the focus
    // through Tab or their label.
    const std::vector<DialogItem> withoutKey = {
        DialogItem::nibblerPathLabel,
        DialogItem::nibblerPathBox,
        DialogItem::imageLabel,
        DialogItem::imagePathBox,
        DialogItem::helpTextBox,
        DialogItem::homepageLink,
        DialogItem::contactLink,
        DialogItem::numberBox,
        DialogItem::hungerBox,
        DialogItem::anglesBox,
        DialogItem::intervalBox,
        DialogItem::ratioBox,
        DialogItem::nibblerList,
        // The idle starter's minutes come after their check box, which Alt+S reaches.
        DialogItem::starterMinutesBox,
        DialogItem::starterMinutesLabel,
    };
    for (const Caption& c : captions()) {
        // Labels and focusable controls must have a key unless they are listed above; links are
        // skipped here, so their keys are neither required nor forbidden.
        const bool keyed = c.kind == ItemKind::label || takesFocus(c.kind);
        if (!keyed || c.kind == ItemKind::link) continue;
        SCOPED_TRACE(std::string(c.text));
        const bool exempt = std::find(withoutKey.begin(), withoutKey.end(), c.item) != withoutKey.end();
        // The check cuts both ways: an exempt item that gains a key fails, as does a keyed one
        // that loses its key.
        EXPECT_EQ(accessKey(c.text).has_value(), !exempt);
    }
}

TEST(Captions, KeepTheWordsOfTheDialog) {
    const std::vector<std::string> settings = {
        "Nibblers! Settings",
        "Ok",
        "Cancel",
        "Help/about...",
        "Number of nibblers:",
        "Hunger (0-100):",
        "Number of Angles:",
        "Interval (ms):",
        "Enable collision detection",
        "Add nibbler...",
        "Remove nibbler",
        "Nibbler list:",
        "Nibbler file:",
        "Browse...",
        "Ratio:",
        "Eat to background color",
        "Eat to Image",
        "Use Desktop background color",
        "Use this color:",
        "Change...",
        "Image file:",
        "Browse...",
        "Center",
        "Stretch",
        "Tile",
        "Eating",
        "Image options",
        "Background color",
        "Nibblers",
        "General settings",
    };
    // Collects the plain text of every settings control with non-empty text, in table order, so
    // the table must match the list above exactly, including both Browse... captions; system
    // buttons are left out.
    std::vector<std::string> shown;
    for (const Caption& c : captions()) {
        const bool control =
            c.kind != ItemKind::message && c.kind != ItemKind::fileDialog && c.kind != ItemKind::systemButton;
        if (control && dialogOf(c.item) == DialogItem::settingsWindow && !c.text.empty()) {
            shown.push_back(plainCaption(c.text));
        }
    }
    EXPECT_EQ(shown, settings);
    // Items outside the settings controls: the help window's close button, window titles, and the
    // warning and error messages.
    EXPECT_EQ(plainCaption(captionText(DialogItem::close)), "Close");
    EXPECT_EQ(captionText(DialogItem::helpWindow), "Nibblers! Help");
    EXPECT_EQ(captionText(DialogItem::highCountWarningTitle), "Warning!");
    EXPECT_EQ(captionText(DialogItem::highCountWarning),
              "It is not recommended that you use a high number of nibblers. Proceed at your own risk.");
    EXPECT_EQ(captionText(DialogItem::errorTitle), "Error!");
    EXPECT_EQ(captionText(DialogItem::noImageFile), "No file specified");
}

// The names tests and probes find the controls by are the table's, one per item.
TEST(Captions, NameEveryItemOnce) {
    // Counts each name; the first sighting makes it 1, so any higher count marks a repeat.
    std::map<std::string_view, int> seen;
    for (const Caption& c : captions()) {
        EXPECT_FALSE(c.name.empty());
        EXPECT_EQ(++seen[c.name], 1) << c.name;
        // itemName must return the table's own name for each item.
        EXPECT_STREQ(itemName(c.item), std::string(c.name).c_str());
    }
    EXPECT_STREQ(itemName(DialogItem::ratioBox), "ratioBox");
    EXPECT_STREQ(itemName(DialogItem::settingsWindow), "settingsWindow");
}

TEST(Captions, FillInTheirValues) {
    EXPECT_EQ(captionWith(DialogItem::fileMissing, {"/a/b.png"}),
              "The file\n/a/b.png\ndoes not exist. Choose an existing file.");
    // A value that itself holds a place marker is inserted as written and not filled in again.
    EXPECT_EQ(captionWith(DialogItem::programStopped, {"nibblers-settings", "{2} stays"}),
              "nibblers-settings stopped: {2} stays");
    EXPECT_EQ(captionWith(DialogItem::linkFailed, {"https://x", "no handler"}),
              "The address https://x could not be opened:\nno handler");
    // A value that is missing leaves its place as written.
    EXPECT_EQ(captionWith(DialogItem::fileMissing, {}), captionText(DialogItem::fileMissing));
    // An item whose text has no place keeps its raw text, tilde included, whatever values are
    // given.
    EXPECT_EQ(captionWith(DialogItem::ok, {"x"}), "~Ok");
}

TEST(Captions, BelongToTheirDialog) {
    EXPECT_EQ(dialogOf(DialogItem::numberBox), DialogItem::settingsWindow);
    EXPECT_EQ(dialogOf(DialogItem::tileOption), DialogItem::settingsWindow);
    EXPECT_EQ(dialogOf(DialogItem::ok), DialogItem::settingsWindow);
    EXPECT_EQ(dialogOf(DialogItem::contactLink), DialogItem::helpWindow);
    EXPECT_EQ(dialogOf(DialogItem::close), DialogItem::helpWindow);
    EXPECT_EQ(dialogOf(DialogItem::starterOpen), DialogItem::settingsWindow);
    EXPECT_EQ(dialogOf(DialogItem::lockCheck), DialogItem::starterWindow);
    EXPECT_EQ(dialogOf(DialogItem::screenshotQuestion), DialogItem::starterWindow);
    EXPECT_EQ(dialogOf(DialogItem::highCountWarning), DialogItem::settingsWindow);
    // container names the frame an option sits in, which is separate from the dialog it belongs
    // to.
    EXPECT_EQ(caption(DialogItem::stretchOption).container, DialogItem::imageFrame);
}

TEST(Captions, ALabelsKeyMovesToTheControlAfterIt) {
    const struct {
        DialogItem label, target;
    } cases[] = {
        {DialogItem::numberLabel, DialogItem::numberBox},        {DialogItem::hungerLabel, DialogItem::hungerBox},
        {DialogItem::anglesLabel, DialogItem::anglesBox},        {DialogItem::intervalLabel, DialogItem::intervalBox},
        {DialogItem::nibblerListLabel, DialogItem::nibblerList}, {DialogItem::ratioLabel, DialogItem::ratioBox},
        {DialogItem::imageLabel, DialogItem::imagePathBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(captionText(c.label)));
        // A label's key passes to the control after it; imageLabel is checked too, even though
        // that label has no key of its own.
        EXPECT_EQ(labelTarget(c.label), c.target);
    }
}

// Traced for "Salt & ~pepper_mill": the Windows form doubles the existing & so it shows as written
// and turns ~ into &, while the GTK form doubles the existing _ and turns ~ into _. A trailing
// tilde marks no key but is still converted, and plainCaption drops it.
TEST(AccessKeys, AreFoundAndTurnedIntoEachToolkitsMarker) {
    const struct {
        const char* caption;
        std::optional<char> key;
        const char* windows;
        const char* gtk;
        const char* plain;
    } cases[] = {
        {"~Ok", 'o', "&Ok", "_Ok", "Ok"},
        {"Hunger (~0-100):", '0', "Hunger (&0-100):", "Hunger (_0-100):", "Hunger (0-100):"},
        {"Bro~wse...", 'w', "Bro&wse...", "Bro_wse...", "Browse..."},
        {"Salt & ~pepper_mill", 'p', "Salt && &pepper_mill", "Salt & _pepper__mill", "Salt & pepper_mill"},
        {"Eating", std::nullopt, "Eating", "Eating", "Eating"},
        {"trailing~", std::nullopt, "trailing&", "trailing_", "trailing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(accessKey(c.caption), c.key);
        EXPECT_EQ(withAccessKey(c.caption, '&'), c.windows);
        EXPECT_EQ(withAccessKey(c.caption, '_'), c.gtk);
        EXPECT_EQ(plainCaption(c.caption), c.plain);
    }
}

TEST(FileChoices, HaveTheirOwnTitlesAndEndWithAllFiles) {
    // Each of the three choices needs a fileDialog title of its own rather than a generic Open,
    // and at least one filter before the final all-files one.
    for (const FileChoice* choice : {&imageFileChoice(), &addNibblerChoice(), &nibblerFileChoice()}) {
        SCOPED_TRACE(std::string(captionText(choice->title)));
        EXPECT_EQ(caption(choice->title).kind, ItemKind::fileDialog);
        EXPECT_NE(captionText(choice->title), "Open");
        ASSERT_GE(choice->filters.size(), 2u);
        EXPECT_EQ(choice->filters.back().patterns, std::vector<std::string_view>{"*.*"});
        for (const FileFilter& filter : choice->filters) {
            EXPECT_FALSE(filter.name.empty());
            EXPECT_FALSE(filter.patterns.empty());
        }
    }
    EXPECT_NE(captionText(addNibblerChoice().title), captionText(nibblerFileChoice().title));
    // The add-nibbler choice's first filter need only begin with *.nibbler, while the nibbler-file
    // choice's first filter must hold exactly that one pattern.
    EXPECT_EQ(addNibblerChoice().filters.front().patterns.front(), "*.nibbler");
    EXPECT_EQ(nibblerFileChoice().filters.front().patterns, std::vector<std::string_view>{"*.nibbler"});
}

TEST(FileChoices, PicturesAreEveryFormatTheLoadersRead) {
    // The first picture filter must list at least these patterns; others may appear with them.
    const auto& all = imageFileChoice().filters.front();
    EXPECT_EQ(all.name, "All Picture Files");
    for (const char* pattern :
         {"*.bmp", "*.dib", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.wmf", "*.emf", "*.ico", "*.cur"}) {
        SCOPED_TRACE(pattern);
        EXPECT_NE(std::find(all.patterns.begin(), all.patterns.end(), pattern), all.patterns.end());
    }
}

}  // namespace
}  // namespace nib
