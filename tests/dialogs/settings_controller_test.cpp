#include "dialogs/settings_controller.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nib {
namespace {

using I = DialogItem;

// The controls of a dialog as plain values, and a log of what the controller asked of it.
class RecordingWidgets final : public SettingsWidgets {
public:
    std::string countText = "9";
    bool buttonHeld = false;
    std::optional<std::string> fileAnswer;
    std::optional<std::int32_t> colorAnswer;
    std::vector<std::string> log;
    SettingsForm shown;
    bool isClosed = false;

    void pull(SettingsForm& form) override { form.numberOfNibblersText = countText; }
    void push(const SettingsForm& form) override {
        shown = form;
        countText = form.numberOfNibblersText;
    }
    void callSettledLater(int milliseconds) override { log.push_back("later " + std::to_string(milliseconds)); }
    bool pointerButtonHeld() override { return buttonHeld; }
    void showWarning(DialogItem title, DialogItem text) override {
        log.push_back("warning " + std::string(captionText(title)) + " " + std::string(captionText(text)).substr(0, 9));
    }
    void showHelp() override { log.push_back("help"); }
    std::optional<std::int32_t> chooseColor(std::int32_t color) override {
        log.push_back("colour from " + std::to_string(color));
        return colorAnswer;
    }
    std::optional<std::string> chooseFile(FileRequest request) override {
        log.push_back("file " + std::to_string(static_cast<int>(request)));
        return fileAnswer;
    }
    void close() override {
        log.push_back("close");
        isClosed = true;
    }
    bool closed() const override { return isClosed; }
};

bool noFile(const std::string&) { return false; }

struct ControllerTest : ::testing::Test {
    Settings settings;
    RecordingWidgets widgets;
    SettingsController controller{settings, widgets, noFile};
};

TEST_F(ControllerTest, OkStoresWhatTheControlsShowAndCloses) {
    widgets.countText = "42";
    controller.press(I::ok);
    EXPECT_EQ(settings.numberOfNibblers, 42);
    EXPECT_EQ(widgets.log, std::vector<std::string>{"close"});
}

// A high count typed and left: the warning waits for the focus to settle, and for a held mouse
// button to be let go; Ok with the warning still pending shows it before closing, once.
TEST_F(ControllerTest, TheHighCountWarningWaitsUntilTheDialogHasSettled) {
    widgets.countText = "600";
    controller.fieldLostFocus(NumericField::NumberOfNibblers);
    EXPECT_EQ(widgets.log, std::vector<std::string>{"later 0"});
    widgets.buttonHeld = true;
    controller.settled();
    widgets.buttonHeld = false;
    controller.settled();
    controller.settled();
    EXPECT_EQ(widgets.log, (std::vector<std::string>{"later 0", "later 50", "warning Warning! It is not"}));

    RecordingWidgets again;
    Settings stored;
    SettingsController other(stored, again, noFile);
    again.countText = "600";
    other.fieldLostFocus(NumericField::NumberOfNibblers);
    other.press(I::ok);
    other.settled();  // the call back that was asked for comes after the dialog closed
    EXPECT_EQ(again.log, (std::vector<std::string>{"later 0", "warning Warning! It is not", "close"}));
    EXPECT_EQ(stored.numberOfNibblers, 600);
}

TEST_F(ControllerTest, EnterAndEscapeDoWhatTheFormSays) {
    const struct {
        Key key;
        std::optional<DialogItem> focused;
        bool handled;
        std::vector<std::string> log;
        bool stored;
    } cases[] = {
        {Key::escape, I::numberBox, true, {"close"}, false},
        {Key::enter, I::numberBox, true, {"close"}, true},
        {Key::enter, std::nullopt, true, {"close"}, true},
        {Key::enter, I::help, true, {"help"}, false},
        {Key::enter, I::cancel, true, {"close"}, false},
        {Key::enter, I::nibblerAdd, true, {"file 1"}, false},
        {Key::tab, I::numberBox, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Settings s;
        RecordingWidgets w;
        SettingsController sc(s, w, noFile);
        w.countText = "77";
        EXPECT_EQ(sc.keyDown(c.key, c.focused), c.handled);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(s.numberOfNibblers == 77, c.stored);
    }
}

TEST_F(ControllerTest, ButtonsAskForFilesAndColoursAndApplyWhatWasChosen) {
    widgets.fileAnswer = "/k/Ant.nibbler";
    controller.press(I::nibblerAdd);
    EXPECT_EQ(widgets.shown.listEntries.back(), "Ant  R=100");
    controller.press(I::nibblerPathBrowse);  // the new kind is selected: its file may change
    controller.entrySelected(0);
    controller.press(I::nibblerPathBrowse);  // the built-in kind's file never changes: no dialog
    widgets.fileAnswer.reset();
    controller.press(I::imageBrowse);  // cancelled: nothing changes
    EXPECT_EQ(widgets.shown.imageFilenameText, captionText(I::noImageFile));
    widgets.colorAnswer = 0x123456;
    controller.press(I::colorSwatch);
    EXPECT_EQ(widgets.shown.swatchColor, 0x123456);
    EXPECT_EQ(widgets.shown.colorChoice, 1);
    EXPECT_EQ(widgets.log, (std::vector<std::string>{"file 1", "file 2", "file 0", "colour from 0"}));
    controller.entrySelected(1);
    controller.press(I::nibblerRemove);
    EXPECT_EQ(widgets.shown.listEntries.size(), 1u);
}

}  // namespace
}  // namespace nib
