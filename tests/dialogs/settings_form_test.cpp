#include "dialogs/settings_form.hpp"

#include "dialogs/captions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nib {
namespace {

const std::string kBeetle = "C:\\Nibblers\\Beetle.nibbler";
const std::string kAnt = "C:\\Nibblers\\More\\Ant.nibbler";
const std::string kSpider = "D:\\Bugs\\Spider.nibbler";

bool noFileExists(const std::string&) { return false; }

// The dialog as it opens on some settings, with no image file on disk unless told.
class SettingsFormTest : public ::testing::Test {
protected:
    void open(const FileExists& files = noFileExists) { form.fillFields(settings, files); }

    // The user types into a field and then leaves it.
    CheckOutcome typeAndLeave(NumericField field, const std::string& text) {
        form.text(field) = text;
        return form.fieldLostFocus(field);
    }

    Settings withKinds(std::vector<KindEntry> kinds) {
        Settings s;
        s.nibblerKinds = std::move(kinds);
        return s;
    }

    Settings settings;
    SettingsForm form;
};

TEST_F(SettingsFormTest, OpensOnTheDefaults) {
    open();
    EXPECT_EQ(form.numberOfNibblersText, "9");
    EXPECT_EQ(form.anglesText, "16");
    EXPECT_EQ(form.hungerText, "50");
    EXPECT_EQ(form.intervalText, "100");
    EXPECT_TRUE(form.collisionChecked);
    EXPECT_EQ(form.eatChoice, 0);
    EXPECT_EQ(form.colorChoice, 0);
    EXPECT_EQ(form.imageChoice, 0);
    EXPECT_EQ(form.swatchColor, 0);
    EXPECT_EQ(form.imageFilenameText, "No file specified");
    EXPECT_EQ(form.editImageFilename, "");
    EXPECT_EQ(form.listEntries, std::vector<std::string>{"<default nibbler>  R=100"});
    EXPECT_EQ(form.listIndex, 0);
    EXPECT_EQ(form.nibblerPathText, "<default nibbler>");
    EXPECT_EQ(form.nibblerRatioText, "100");
    EXPECT_FALSE(form.nibblerPathEnabled);
    EXPECT_FALSE(form.nibblerRemoveEnabled);
    EXPECT_FALSE(form.highCountWarned);
}

TEST_F(SettingsFormTest, LeavingAFieldCorrectsItIntoItsRange) {
    const struct {
        NumericField field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {NumericField::NumberOfNibblers, "", "1"},
        {NumericField::NumberOfNibblers, "0", "1"},
        {NumericField::NumberOfNibblers, "100", "100"},
        {NumericField::NumberOfNibblers, "40000", "32767"},  // must fit 16 bits
        {NumericField::Angles, "3", "4"},
        {NumericField::Angles, "4", "4"},
        {NumericField::Angles, "32", "32"},
        {NumericField::Angles, "33", "32"},
        {NumericField::Interval, "0", "1"},
        {NumericField::Interval, "65535", "65535"},
        {NumericField::Interval, "70000", "65535"},
        {NumericField::Hunger, "0", "0"},
        {NumericField::Hunger, "100", "100"},
        {NumericField::Hunger, "101", "100"},
        {NumericField::Hunger, "", ""},  // empty counts as 0, which is in range
        {NumericField::Hunger, "007", "007"},
        {NumericField::NibblerRatio, "40000", "32767"},
        {NumericField::NibblerRatio, "0", "0"},
        {NumericField::NibblerRatio, "", "0"},  // the list shows the stored ratio again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.shown);
        SettingsForm fresh;
        form = fresh;
        open();
        typeAndLeave(c.field, c.typed);
        EXPECT_EQ(form.text(c.field), c.shown);
    }
}

TEST_F(SettingsFormTest, PastedTextTakesTheValueOfTheNumberInFront) {
    const struct {
        NumericField field;
        const char* pasted;
        const char* shown;
    } cases[] = {
        {NumericField::Angles, "12abc", "12"},
        {NumericField::Angles, " 20", "20"},
        {NumericField::Angles, "4.5", "4"},  // halves to even
        {NumericField::Hunger, "7.5", "8"},
        {NumericField::Hunger, "-3", "0"},
        {NumericField::Interval, "1e9", "65535"},
        {NumericField::Interval, "x", "1"},
        {NumericField::NumberOfNibblers, "abc", "1"},
        {NumericField::NumberOfNibblers, "1e99", "32767"},
        {NumericField::NibblerRatio, "25 apples", "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        form = SettingsForm{};
        open();
        typeAndLeave(c.field, c.pasted);
        EXPECT_EQ(form.text(c.field), c.shown);
    }
}

TEST_F(SettingsFormTest, LeavingAnyFieldCorrectsAllFive) {
    open();
    form.numberOfNibblersText = "";
    form.anglesText = "33";
    form.hungerText = "101";
    form.intervalText = "0";
    form.nibblerRatioText = "40000";
    form.fieldLostFocus(NumericField::Angles);
    EXPECT_EQ(form.numberOfNibblersText, "1");
    EXPECT_EQ(form.anglesText, "32");
    EXPECT_EQ(form.hungerText, "100");
    EXPECT_EQ(form.intervalText, "1");
    EXPECT_EQ(form.nibblerRatioText, "32767");
    EXPECT_EQ(form.listEntries[0], "<default nibbler>  R=32767");
}

TEST_F(SettingsFormTest, HighCountIsWarnedAboutOncePerOpeningAndKept) {
    open();
    EXPECT_FALSE(typeAndLeave(NumericField::NumberOfNibblers, "100").showHighCountWarning);
    EXPECT_TRUE(typeAndLeave(NumericField::NumberOfNibblers, "150").showHighCountWarning);
    EXPECT_EQ(form.numberOfNibblersText, "150");
    EXPECT_FALSE(typeAndLeave(NumericField::NumberOfNibblers, "200").showHighCountWarning);
    EXPECT_FALSE(typeAndLeave(NumericField::Hunger, "10").showHighCountWarning);
    EXPECT_FALSE(form.ok(settings).showHighCountWarning);
    EXPECT_EQ(settings.numberOfNibblers, 200);

    SettingsForm reopened;
    reopened.fillFields(settings, noFileExists);
    EXPECT_TRUE(reopened.checkFields().showHighCountWarning);
}

TEST_F(SettingsFormTest, EnterInAFieldWarnsCorrectsAndStores) {
    open();
    form.numberOfNibblersText = "101";
    form.anglesText = "3";
    ASSERT_EQ(SettingsForm::keyDown(Key::enter, ItemKind::numberBox), FormAction::Ok);
    EXPECT_TRUE(form.ok(settings).showHighCountWarning);
    EXPECT_EQ(settings.numberOfNibblers, 101);
    EXPECT_EQ(settings.numberOfAngles, 4);
}

TEST_F(SettingsFormTest, KeysSeenBeforeTheControls) {
    const struct {
        Key key;
        ItemKind focused;
        FormAction action;
    } cases[] = {
        {Key::escape, ItemKind::numberBox, FormAction::Cancel},
        {Key::escape, ItemKind::button, FormAction::Cancel},
        {Key::enter, ItemKind::numberBox, FormAction::Ok},
        {Key::enter, ItemKind::pathBox, FormAction::Ok},
        {Key::enter, ItemKind::list, FormAction::Ok},
        {Key::enter, ItemKind::checkBox, FormAction::Ok},
        {Key::enter, ItemKind::option, FormAction::Ok},
        {Key::enter, ItemKind::window, FormAction::Ok},
        {Key::tab, ItemKind::numberBox, FormAction::None},
        {Key::space, ItemKind::button, FormAction::None},
        {Key::character, ItemKind::numberBox, FormAction::None},
        {Key::other, ItemKind::numberBox, FormAction::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key) * 100 + static_cast<int>(c.focused));
        EXPECT_EQ(SettingsForm::keyDown(c.key, c.focused), c.action);
    }
}

// With Cancel, "Chang~e..." or "~Browse..." focused, Enter is that button, not Ok.
TEST_F(SettingsFormTest, EnterOnAFocusedButtonPressesThatButton) {
    for (const DialogItem item : {DialogItem::cancel, DialogItem::help, DialogItem::colorChange,
                                  DialogItem::imageBrowse, DialogItem::nibblerAdd, DialogItem::nibblerRemove,
                                  DialogItem::nibblerPathBrowse, DialogItem::xscreensaverAdd, DialogItem::ok}) {
        SCOPED_TRACE(plainCaption(captionText(item)));
        EXPECT_EQ(SettingsForm::keyDown(Key::enter, caption(item).kind), FormAction::PressFocused);
    }
}

TEST_F(SettingsFormTest, OkStoresEveryControl) {
    open();
    form.numberOfNibblersText = "12";
    form.anglesText = "24";
    form.hungerText = "7";
    form.intervalText = "250";
    form.collisionChecked = false;
    form.eatChoice = 1;
    form.colorChoice = 1;
    form.colorChosen(0x123456);
    form.imageChosen("C:\\Pictures\\Sea.jpg");
    form.imageChoice = 2;
    ASSERT_TRUE(form.nibblerAdded(kBeetle));
    form.nibblerRatioText = "30";
    form.ok(settings);

    Settings expected;
    expected.numberOfNibblers = 12;
    expected.numberOfAngles = 24;
    expected.eatMode = 1;
    expected.colorMode = 1;
    expected.backgroundColor = 0x123456;
    expected.imageFilename = "C:\\Pictures\\Sea.jpg";
    expected.imageMode = 2;
    expected.hunger = 7;
    expected.collisionDetection = 0;
    expected.interval = 250;
    expected.nibblerKinds = {{kDefaultNibblerName, 100}, {kBeetle, 30}};
    EXPECT_EQ(settings, expected);
}

TEST_F(SettingsFormTest, PastedHungerIsStoredRoundedHalfToEven) {
    open();
    form.hungerText = "50.5";
    form.ok(settings);
    EXPECT_EQ(settings.hunger, 50);
    EXPECT_EQ(form.hungerText, "50");
}

TEST_F(SettingsFormTest, StoredValuesFitTheirRangesEvenWithoutACheck) {
    open();
    form.numberOfNibblersText = "99999";
    form.anglesText = "1";
    form.intervalText = "1e12";
    form.storeFields(settings);
    EXPECT_EQ(settings.numberOfNibblers, 32767);
    EXPECT_EQ(settings.numberOfAngles, 4);
    EXPECT_EQ(settings.interval, 65535);
}

TEST_F(SettingsFormTest, ImageFileShowsOnlyWhenItStillExists) {
    settings.imageFilename = "C:\\Pictures\\Sea.jpg";
    open([](const std::string& path) { return path == "C:\\Pictures\\Sea.jpg"; });
    EXPECT_EQ(form.imageFilenameText, "C:\\Pictures\\Sea.jpg");
    EXPECT_EQ(form.editImageFilename, "C:\\Pictures\\Sea.jpg");

    SettingsForm gone;
    gone.fillFields(settings, noFileExists);
    EXPECT_EQ(gone.imageFilenameText, "No file specified");
    Settings stored = settings;
    gone.ok(stored);
    EXPECT_EQ(stored.imageFilename, "");
}

TEST_F(SettingsFormTest, ChosenImageIsStoredWithoutChangingTheEatMode) {
    open();
    form.imageChosen("C:\\Pictures\\Sea.jpg");
    EXPECT_EQ(form.imageFilenameText, "C:\\Pictures\\Sea.jpg");
    form.ok(settings);
    EXPECT_EQ(settings.imageFilename, "C:\\Pictures\\Sea.jpg");
    EXPECT_EQ(settings.eatMode, 0);
}

TEST_F(SettingsFormTest, CancelledColorDialogStillSelectsOwnColor) {
    settings.backgroundColor = 0x00FF00;
    open();
    EXPECT_EQ(form.swatchColor, 0x00FF00);
    form.colorDialogOpening();  // then the user cancels: no colorChosen
    EXPECT_EQ(form.colorChoice, 1);
    form.ok(settings);
    EXPECT_EQ(settings.colorMode, 1);
    EXPECT_EQ(settings.backgroundColor, 0x00FF00);
}

TEST_F(SettingsFormTest, OptionValuesNoControlCanShowFallBackToTheDefault) {
    const struct {
        std::int16_t eat, color, image, collision;
        int eatShown, colorShown, imageShown;
        bool checked;
    } cases[] = {
        {1, 1, 2, 0, 1, 1, 2, false},
        {2, 7, 3, 5, 0, 0, 0, true},
        {-1, -1, -1, -1, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eat);
        settings.eatMode = c.eat;
        settings.colorMode = c.color;
        settings.imageMode = c.image;
        settings.collisionDetection = c.collision;
        form = SettingsForm{};
        open();
        EXPECT_EQ(form.eatChoice, c.eatShown);
        EXPECT_EQ(form.colorChoice, c.colorShown);
        EXPECT_EQ(form.imageChoice, c.imageShown);
        EXPECT_EQ(form.collisionChecked, c.checked);
        Settings stored = settings;
        form.ok(stored);
        EXPECT_EQ(stored.eatMode, c.eatShown);
        EXPECT_EQ(stored.collisionDetection, c.checked ? 1 : 0);
    }
}

TEST_F(SettingsFormTest, CancelDiscardsEveryChange) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}, {kAnt, 20}});
    const Settings loaded = settings;
    open();
    form.numberOfNibblersText = "20";
    form.eatChoice = 1;
    form.colorChosen(0xFFFFFF);
    form.nibblerAdded(kSpider);
    form.selectEntry(1);
    form.removeNibbler();
    typeAndLeave(NumericField::NibblerRatio, "7");
    ASSERT_EQ(SettingsForm::keyDown(Key::escape, ItemKind::numberBox), FormAction::Cancel);
    EXPECT_EQ(settings, loaded);

    SettingsForm reopened;
    reopened.fillFields(settings, noFileExists);
    EXPECT_EQ(reopened.listEntries,
              (std::vector<std::string>{"<default nibbler>  R=100", "Beetle  R=50", "Ant  R=20"}));
    EXPECT_EQ(reopened.numberOfNibblersText, "9");
}

TEST(NibblerName, IsTheFileNameWithoutItsExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"<default nibbler>", "<default nibbler>"},
        {"C:\\Nibblers\\Beetle.nibbler", "Beetle"},
        {"D:\\Bugs\\Big Spider.NIBBLER", "Big Spider"},
        {"Beetle.nibbler", "Beetle"},             // no backslash: the whole path less eight
        {"C:\\Odd\\Beetle.nibblerx", "Beetle."},  // the last eight go, whatever they are
        {"C:\\Short\\Ant.nib", "Ant.nib"},        // too short to lose eight: shown whole
        {"C:\\Short\\.nibbler", ".nibbler"},
        {"", ""},
        {"/home/me/nibblers/Ant.nibbler", "Ant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SettingsForm::nibblerName(c.path), c.name);
    }
}

TEST_F(SettingsFormTest, ListEntryIsNameAndRatio) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}, {kAnt, -5}});
    open();
    EXPECT_EQ(form.listEntryText(0), "<default nibbler>  R=100");
    EXPECT_EQ(form.listEntryText(1), "Beetle  R=50");
    EXPECT_EQ(form.listEntryText(2), "Ant  R=-5");  // a hand-edited ratio keeps its sign
}

TEST_F(SettingsFormTest, AddingAKindAppendsSelectsAndEnablesItsButtons) {
    open();
    ASSERT_TRUE(form.nibblerAdded(kBeetle));
    EXPECT_EQ(form.listEntries, (std::vector<std::string>{"<default nibbler>  R=100", "Beetle  R=100"}));
    EXPECT_EQ(form.listIndex, 1);
    EXPECT_EQ(form.nibblerPathText, kBeetle);
    EXPECT_EQ(form.nibblerRatioText, "100");
    EXPECT_TRUE(form.nibblerPathEnabled);
    EXPECT_TRUE(form.nibblerRemoveEnabled);
    EXPECT_EQ(form.kindCount(), 2);
}

TEST_F(SettingsFormTest, AddingTheSameFileTwiceGivesTwoKinds) {
    open();
    form.nibblerAdded(kBeetle);
    form.nibblerAdded(kBeetle);
    EXPECT_EQ(form.listEntries,
              (std::vector<std::string>{"<default nibbler>  R=100", "Beetle  R=100", "Beetle  R=100"}));
    form.ok(settings);
    EXPECT_EQ(settings.nibblerKinds,
              (std::vector<KindEntry>{{kDefaultNibblerName, 100}, {kBeetle, 100}, {kBeetle, 100}}));
}

TEST_F(SettingsFormTest, RemovingSelectsTheEntryBefore) {
    const struct {
        int selected;
        std::vector<std::string> entries;
        int nowSelected;
        bool buttons;
        std::string path;
    } cases[] = {
        {2, {"<default nibbler>  R=100", "Beetle  R=50"}, 1, true, kBeetle},
        {1, {"<default nibbler>  R=100", "Ant  R=20"}, 0, false, kDefaultNibblerName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}, {kAnt, 20}});
        form = SettingsForm{};
        open();
        form.selectEntry(c.selected);
        form.removeNibbler();
        EXPECT_EQ(form.listEntries, c.entries);
        EXPECT_EQ(form.listIndex, c.nowSelected);
        EXPECT_EQ(form.nibblerPathEnabled, c.buttons);
        EXPECT_EQ(form.nibblerRemoveEnabled, c.buttons);
        EXPECT_EQ(form.nibblerPathText, c.path);
        Settings stored;
        form.ok(stored);
        EXPECT_EQ(stored.nibblerKinds.size(), 2u);
    }
}

TEST_F(SettingsFormTest, BuiltInKindCannotBeRemoved) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}});
    open();
    form.removeNibbler();
    EXPECT_EQ(form.kindCount(), 2);
    EXPECT_EQ(form.listEntries.size(), 2u);
}

TEST_F(SettingsFormTest, RemovedThenAddedKindReusesTheLeftOverSlot) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}, {kAnt, 20}});
    open();
    form.selectEntry(1);
    form.removeNibbler();
    form.nibblerAdded(kSpider);
    EXPECT_EQ(form.listEntries, (std::vector<std::string>{"<default nibbler>  R=100", "Ant  R=20", "Spider  R=100"}));
}

TEST_F(SettingsFormTest, TypedRatioStaysWithTheKindItWasTypedFor) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}});
    open();
    form.selectEntry(1);
    typeAndLeave(NumericField::NibblerRatio, "25");  // picking the list takes the focus first
    form.selectEntry(0);
    EXPECT_EQ(form.listEntries[1], "Beetle  R=25");
    EXPECT_EQ(form.nibblerRatioText, "100");
    form.ok(settings);
    EXPECT_EQ(settings.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, 100}, {kBeetle, 25}}));
}

TEST_F(SettingsFormTest, ZeroRatioForEveryKindIsAccepted) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}});
    open();
    typeAndLeave(NumericField::NibblerRatio, "0");
    form.selectEntry(1);
    typeAndLeave(NumericField::NibblerRatio, "0");
    form.ok(settings);
    EXPECT_EQ(settings.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, 0}, {kBeetle, 0}}));
}

TEST_F(SettingsFormTest, ChangingAKindsFileKeepsItsRatio) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}});
    open();
    form.selectEntry(1);
    ASSERT_TRUE(form.canChangeNibblerFile());
    form.nibblerFileChosen(kAnt);
    EXPECT_EQ(form.listEntries[1], "Ant  R=50");
    EXPECT_EQ(form.nibblerPathText, kAnt);
    EXPECT_EQ(form.listIndex, 1);
    form.ok(settings);
    EXPECT_EQ(settings.nibblerKinds[1], (KindEntry{kAnt, 50}));
}

TEST_F(SettingsFormTest, TheBuiltInKindsFileNeverChangesAndNothingSelectedChangesNothing) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}});
    open();
    for (const int index : {0, -1}) {
        SCOPED_TRACE(index);
        form.selectEntry(index);
        EXPECT_FALSE(form.canChangeNibblerFile());
        EXPECT_FALSE(form.nibblerPathEnabled);
        EXPECT_FALSE(form.nibblerRemoveEnabled);
        form.nibblerFileChosen(kAnt);  // as a shell that did not check the button would
        form.removeNibbler();
    }
    form.ok(settings);
    EXPECT_EQ(settings.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, 100}, {kBeetle, 50}}));
}

TEST_F(SettingsFormTest, PathWithoutBackslashShowsAllButItsLastEightCharacters) {
    settings = withKinds({{kDefaultNibblerName, 100}, {"Beetle.nibbler", 50}});
    open();
    EXPECT_EQ(form.listEntries[1], "Beetle  R=50");
}

TEST_F(SettingsFormTest, NoKindIsAddedBeyondSixteenBits) {
    settings = withKinds(std::vector<KindEntry>(32767, KindEntry{kBeetle, 1}));
    open();
    EXPECT_FALSE(form.nibblerAdded(kAnt));
    EXPECT_EQ(form.kindCount(), 32767);
}

// The working copy is one list of kinds: after removals and additions, what is stored is exactly
// what the list shows, with no entry left over from a removed kind.
TEST_F(SettingsFormTest, StoredKindsAreExactlyTheListedOnes) {
    settings = withKinds({{kDefaultNibblerName, 100}, {kBeetle, 50}, {kAnt, 20}, {kSpider, 7}});
    open();
    for (int i = 0; i < 3; ++i) {
        form.selectEntry(form.kindCount() - 1);
        form.removeNibbler();
    }
    ASSERT_EQ(form.listEntries, std::vector<std::string>{"<default nibbler>  R=100"});
    Settings stored = settings;
    form.ok(stored);
    EXPECT_EQ(stored.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, 100}}));

    form.nibblerAdded(kAnt);
    form.ok(stored);
    EXPECT_EQ(stored.nibblerKinds, (std::vector<KindEntry>{{kDefaultNibblerName, 100}, {kAnt, 100}}));
    EXPECT_EQ(form.editKinds.size(), 2u);
}

// Settings with no kind at all (never read from a file) show an empty list, and nothing is
// invented on the way back.
TEST_F(SettingsFormTest, NoKindsShowAnEmptyListAndAreStoredAsNone) {
    settings = withKinds({});
    open();
    EXPECT_EQ(form.kindCount(), 0);
    EXPECT_TRUE(form.listEntries.empty());
    EXPECT_EQ(form.listIndex, -1);
    Settings stored;
    form.ok(stored);
    EXPECT_TRUE(stored.nibblerKinds.empty());
}

}  // namespace
}  // namespace nib
