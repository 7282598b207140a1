/*
 * Drives SettingsController through a recording implementation of SettingsWidgets. The controller
 * reads the controls with pull and shows its form with push. It asks the widgets for files,
 * colours, warnings, errors, questions and a delayed settled() call. The test drives that call by
 * hand, so timing is fully under its control. DrawingShelf serves pictures by path for making a
 * nibbler from a picture. The tests cover storing on Ok, the high-count warning that waits for the
 * dialog to settle, Enter and Escape, the browse and colour buttons, and adding nibblers from
 * pictures or plain files.
 */
#include "dialogs/settings_controller.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace nib {
namespace {

using I = DialogItem;

// The controls of a dialog as plain values, and a log of what the controller asked of it.
class RecordingWidgets final : public SettingsWidgets {
public:
    // pull hands this text to the controller as the number box contents. push writes the form's
    // text back, so a later pull sees what the controller last showed.
    std::string countText = "9";
    bool buttonHeld = false;
    // Left empty, the file and colour dialogs act as if cancelled.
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
    // Only logs the delay; the test then calls settled() itself.
    void callSettledLater(int milliseconds) override { log.push_back("later " + std::to_string(milliseconds)); }
    bool pointerButtonHeld() override { return buttonHeld; }
    void showWarning(DialogItem title, DialogItem text) override {
        // Only the first nine characters of the message are kept, which keeps the expected log
        // lines short.
        log.push_back("warning " + std::string(captionText(title)) + " " + std::string(captionText(text)).substr(0, 9));
    }
    void showError(DialogItem title, const std::string& text) override {
        log.push_back("error " + std::string(captionText(title)) + " " + text);
    }
    bool askYesNo(DialogItem title, const std::string& question) override {
        log.push_back("ask " + std::string(captionText(title)) + " " + question);
        return yesAnswer;
    }
    // Questions are answered No unless a test sets this.
    bool yesAnswer = false;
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
    void systemButtonPressed(DialogItem button) override { log.push_back(std::string("system ") + itemName(button)); }
};

// Passed as the controller's path predicate; it answers false for every path.
bool noFile(const std::string&) { return false; }

// Drawings by name, as the platform's reader gives them.
class DrawingShelf final : public FrameLoader {
public:
    LoadedFrames loadFrames(const std::string& path, const PictureLimits&) const override {
        const auto it = drawings.find(path);
        // An unknown path gives no frames plus a message ending in "is not a picture", which the
        // picture cases expect to see in the error.
        if (it == drawings.end()) return {{}, "test drawings: " + path + " is not a picture"};
        return {it->second, {}};
    }
    std::map<std::string, std::vector<RgbaPicture>> drawings;
};

// An empty shelf for tests that never load a picture.
const DrawingShelf kNoDrawings;

struct ControllerTest : ::testing::Test {
    Settings settings;
    RecordingWidgets widgets;
    // Declared after settings and widgets, so both exist before the controller is built from them.
    SettingsController controller{settings, widgets, noFile, kNoDrawings};
};

TEST_F(ControllerTest, OkStoresWhatTheControlsShowAndCloses) {
    widgets.countText = "42";
    // 42 triggers no warning, so Ok only stores the count and closes.
    controller.press(I::ok);
    EXPECT_EQ(settings.numberOfNibblers, 42);
    EXPECT_EQ(widgets.log, std::vector<std::string>{"close"});
}

// A high count typed and left: the warning waits for the focus to settle, and for a held mouse
// button to be let go; Ok with the warning still pending shows it before closing, once.
TEST_F(ControllerTest, TheHighCountWarningWaitsUntilTheDialogHasSettled) {
    widgets.countText = "600";
    controller.fieldLostFocus(NumericField::NumberOfNibblers);
    // Losing focus with 600 asks for a call back after 0 ms, instead of warning at once.
    EXPECT_EQ(widgets.log, std::vector<std::string>{"later 0"});
    widgets.buttonHeld = true;
    // While a button is held, settled() postpones itself by 50 ms. The next settled() warns, and
    // the third adds nothing because the warning shows once.
    controller.settled();
    widgets.buttonHeld = false;
    controller.settled();
    controller.settled();
    EXPECT_EQ(widgets.log, (std::vector<std::string>{"later 0", "later 50", "warning Warning! It is not"}));

    RecordingWidgets again;
    Settings stored;
    SettingsController other(stored, again, noFile, kNoDrawings);
    again.countText = "600";
    other.fieldLostFocus(NumericField::NumberOfNibblers);
    // Ok shows the pending warning before closing and still stores 600. The settled() that follows
    // adds nothing, since the dialog is closed.
    other.press(I::ok);
    other.settled();  // the call back that was asked for comes after the dialog closed
    EXPECT_EQ(again.log, (std::vector<std::string>{"later 0", "warning Warning! It is not", "close"}));
    EXPECT_EQ(stored.numberOfNibblers, 600);
}

TEST_F(ControllerTest, EnterAndEscapeDoWhatTheFormSays) {
    // Escape closes without storing. Enter on the number box or with nothing focused acts as Ok,
    // and Enter on a button presses that button. Tab is not handled and does nothing.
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
        {Key::enter, I::xscreensaverAdd, true, {"system xscreensaverAdd"}, false},
        {Key::tab, I::numberBox, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Settings s;
        RecordingWidgets w;
        SettingsController sc(s, w, noFile, kNoDrawings);
        w.countText = "77";
        EXPECT_EQ(sc.keyDown(c.key, c.focused), c.handled);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(s.numberOfNibblers == 77, c.stored);
    }
}

TEST_F(ControllerTest, ButtonsAskForFilesAndColorsAndApplyWhatWasChosen) {
    widgets.fileAnswer = "/k/Ant.nibbler";
    controller.press(I::nibblerAdd);
    // The new entry shows the file's stem and the default ratio of 100.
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
    // The colour dialog opens on the stored colour, 0 in default settings. The second browse on
    // the built-in kind left no entry in the log.
    EXPECT_EQ(widgets.log, (std::vector<std::string>{"file 1", "file 2", "file 0", "colour from 0"}));
    controller.entrySelected(1);
    controller.press(I::nibblerRemove);
    // The built-in entry stays at index 0, so removing entry 1 leaves only it.
    EXPECT_EQ(widgets.shown.listEntries.size(), 1u);
}

// "Add nibbler..." with a picture: the question names the two files beside it; Yes makes them
// and adds the kind, No writes nothing, and a refusal is shown with nothing written or added.
TEST(AddNibblerPicture, AsksThenMakesTheKindBesideThePictureOrSaysWhyNot) {
    namespace fs = std::filesystem;
    testing::TempFolder folder;
    const std::string dir = folder.path().string() + "/";
    DrawingShelf shelf;
    RgbaPicture bug(12, 10);
    // Fills a 6 by 6 block, x 3 to 8 and y 2 to 7, of a 12 by 10 picture. The rest keeps
    // RgbaPicture's initial pixels, which empty.png shows contain no opaque pixel.
    for (std::int32_t y = 2; y < 8; ++y) {
        for (std::int32_t x = 3; x < 9; ++x) bug.set(x, y, 0xFF00A000u + static_cast<Rgba>(x * 16 + y));
    }
    shelf.drawings[dir + "bug.png"] = {bug};
    shelf.drawings[dir + "Walk.GIF"] = {bug, bug};
    shelf.drawings[dir + "empty.png"] = {RgbaPicture(8, 8)};
    shelf.drawings[dir + "taken.png"] = {bug};
    // taken.bmp already exists with known content. The make from taken.png must refuse and leave
    // it intact, as checked at the end.
    std::ofstream(dir + "taken.bmp") << "someone's strip";

    const struct {
        std::string picture;
        bool yes;
        std::string problem;  // part of the message; empty when the kind is made
        std::string entry;    // the new last entry of the list; empty when none is added
    } cases[] = {
        {"bug.png", true, "", "bug  R=100"},
        {"Walk.GIF", true, "", "Walk  R=100"},
        {"bug.png", false, "", ""},
        {"empty.png", true, "no opaque pixel", ""},
        {"notes.jpg", true, "is not a picture", ""},
        {"taken.png", true, "taken.bmp is there already", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture + (c.yes ? " yes" : " no"));
        const std::string picture = dir + c.picture;
        // The stem drops only the last extension; the two new files are stem.nibbler and stem.bmp.
        const std::string stem = picture.substr(0, picture.rfind('.'));
        Settings s;
        RecordingWidgets w;
        SettingsController sc(s, w, noFile, shelf);
        w.fileAnswer = picture;
        w.yesAnswer = c.yes;
        sc.press(I::nibblerAdd);

        // log[0] is the file request, and log[1] the question.
        ASSERT_GE(w.log.size(), 2u);
        EXPECT_EQ(w.log[1], "ask Make a nibbler Make a nibbler from the picture\n" + picture +
                                "?\n\nThis writes two files beside it:\n" + stem + ".nibbler\n" + stem + ".bmp");
        // A kind is made only when the answer is Yes and no problem arises.
        const bool made = c.yes && c.problem.empty();
        if (c.problem.empty()) {
            // No error is logged on success, nor after a plain No.
            EXPECT_EQ(w.log.size(), 2u);
        } else {
            ASSERT_EQ(w.log.size(), 3u);
            EXPECT_EQ(w.log[2].rfind("error Error! No nibbler was made, and none was added:\n", 0), 0u) << w.log[2];
            EXPECT_NE(w.log[2].find(c.problem), std::string::npos) << w.log[2];
        }
        EXPECT_EQ(fs::exists(stem + ".nibbler"), made);
        // taken.bmp existed beforehand, so its presence says nothing about whether anything was
        // made.
        if (c.picture != "taken.png") {
            EXPECT_EQ(fs::exists(stem + ".bmp"), made);
        }
        // When nothing is added the shown form stays empty, so nothing was pushed. A made kind
        // shows the built-in entry plus the new one.
        EXPECT_EQ(w.shown.listEntries.size(), made ? 2u : 0u);
        if (made) {
            EXPECT_EQ(w.shown.listEntries.back(), c.entry);
            sc.press(I::ok);
            // Ok stores the new kind under its .nibbler path with ratio 100.
            EXPECT_EQ(s.nibblerKinds.back(), (KindEntry{stem + ".nibbler", 100}));
            fs::remove(stem + ".nibbler");
            fs::remove(stem + ".bmp");
        }
    }
    // The refused make left the existing strip exactly as it was.
    std::ifstream strip(dir + "taken.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(strip), {}), "someone's strip");
}

// A nibbler file, or any file that is not a picture, is added as it always was: no question.
TEST(AddNibblerPicture, OtherFilesAreAddedWithoutAQuestion) {
    for (const std::string path : {"/k/Ant.nibbler", "/k/ant.txt"}) {
        Settings s;
        RecordingWidgets w;
        SettingsController sc(s, w, noFile, kNoDrawings);
        w.fileAnswer = path;
        sc.press(I::nibblerAdd);
        // No question is asked: the log holds only the file request.
        EXPECT_EQ(w.log, std::vector<std::string>{"file 1"});
        sc.press(I::ok);
        EXPECT_EQ(s.nibblerKinds.back().file, path);
    }
}

}  // namespace
}  // namespace nib
