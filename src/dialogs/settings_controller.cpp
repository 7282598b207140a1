/*
 * Turns the dialog's events into form changes and back. Each change runs inside apply, which pulls
 * the controls into the form, changes it and pushes the form back, so the form never works on
 * stale text. The high-count warning is only marked pending when a field loses focus; settled()
 * shows it later, once the focus change is over and no mouse button is held. Ok is the one path
 * that shows it at once, because the dialog closes right after.
 */
#include "dialogs/settings_controller.hpp"

#include <limits>

#include "dialogs/file_choices.hpp"
#include "kinds/kind_files.hpp"

namespace nib {
namespace {

// How often a held mouse button is looked at again while the warning waits.
constexpr int kSettleRetryMilliseconds = 50;

}  // namespace

SettingsController::SettingsController(Settings& settings, SettingsWidgets& widgets, const FileExists& isPlainFile,
                                       const FrameLoader& drawings)
    : settings_(settings), widgets_(widgets), drawings_(drawings) {
    form_.fillFields(settings_, isPlainFile);
}

void SettingsController::fieldLostFocus(NumericField field) {
    apply([&] {
        if (form_.fieldLostFocus(field).showHighCountWarning) warningPending_ = true;
    });
    // Shown once the focus has settled: a message box inside a focus change confuses both.
    if (warningPending_) widgets_.callSettledLater(0);
}

void SettingsController::settled() {
    // The dialog may have closed while this call was queued; a warning then has nothing to belong
    // to.
    if (widgets_.closed()) return;
    // While the click that moved the focus is still held, the check is repeated every
    // kSettleRetryMilliseconds until the button is released.
    if (widgets_.pointerButtonHeld()) {
        widgets_.callSettledLater(kSettleRetryMilliseconds);
        return;
    }
    showPendingWarning();
}

void SettingsController::showPendingWarning() {
    // The flag is cleared before the box opens, so a second settled() during the box cannot show
    // it twice.
    if (!warningPending_) return;
    warningPending_ = false;
    widgets_.showWarning(DialogItem::highCountWarningTitle, DialogItem::highCountWarning);
}

void SettingsController::entrySelected(int index) {
    apply([&] { form_.selectEntry(index); });
}

void SettingsController::ok() {
    apply([&] {
        if (form_.ok(settings_).showHighCountWarning) warningPending_ = true;
    });
    // Shown now rather than through callSettledLater, since close() follows at once and a later
    // call would find the dialog closed.
    showPendingWarning();
    widgets_.close();
}

void SettingsController::cancel() { widgets_.close(); }

void SettingsController::chooseColor() {
    // The option is switched inside its own apply before the colour dialog opens, so the controls
    // show it even when the dialog is cancelled.
    apply([&] { form_.colorDialogOpening(); });
    if (const auto color = widgets_.chooseColor(form_.swatchColor)) apply([&] { form_.colorChosen(*color); });
}

// A picture becomes a kind beside it, with the maker's defaults, once the user has agreed to the
// two files; the kind's nibbler file is then added as any other would be.
void SettingsController::addNibbler(const std::string& path) {
    if (!isKindPicture(path)) {
        apply([&] { form_.nibblerAdded(path); });
        return;
    }
    // No further kind fits the 16-bit count, so the user is not asked and no files are made;
    // nibblerAdded would refuse the entry anyway.
    if (form_.kindCount() == std::numeric_limits<std::int16_t>::max()) return;
    const KindFiles files = kindFilesFor(path);
    if (!widgets_.askYesNo(DialogItem::makeKindTitle,
                           captionWith(DialogItem::makeKindQuestion, {path, files.nibblerFile, files.strip}))) {
        return;
    }
    const KindFilesResult made = makeKindFiles({path}, KindRecipe{}, files, drawings_, false);
    // A non-empty problem means the kind files were not made; the list is left unchanged.
    if (!made.problem.empty()) {
        widgets_.showError(DialogItem::errorTitle, captionWith(DialogItem::makeKindRefused, {made.problem}));
        return;
    }
    apply([&] { form_.nibblerAdded(files.nibblerFile); });
}

void SettingsController::press(DialogItem button) {
    using I = DialogItem;
    switch (button) {
    case I::ok:
        ok();
        break;
    case I::cancel:
        cancel();
        break;
    case I::help:
        widgets_.showHelp();
        break;
    case I::colorChange:
    case I::colorSwatch:
        chooseColor();
        break;
    case I::imageBrowse:
        if (const auto path = widgets_.chooseFile(FileRequest::image)) apply([&] { form_.imageChosen(*path); });
        break;
    case I::nibblerAdd:
        if (const auto path = widgets_.chooseFile(FileRequest::addNibbler)) addNibbler(*path);
        break;
    case I::nibblerRemove:
        apply([&] { form_.removeNibbler(); });
        break;
    case I::xscreensaverAdd:
    case I::starterOpen:
        widgets_.systemButtonPressed(button);
        break;
    case I::nibblerPathBrowse:
        // For the built-in kind, or with nothing selected, the file dialog does not open at all.
        if (!form_.canChangeNibblerFile()) break;
        if (const auto path = widgets_.chooseFile(FileRequest::nibblerFile)) {
            apply([&] { form_.nibblerFileChosen(*path); });
        }
        break;
    default:
        break;
    }
}

bool SettingsController::keyDown(Key key, std::optional<DialogItem> focused) {
    // The focused item's kind comes from the caption table. With no focus the window's kind is
    // used, so Enter means Ok.
    switch (SettingsForm::keyDown(key, focused ? caption(*focused).kind : ItemKind::window)) {
    case FormAction::Ok:
        ok();
        return true;
    case FormAction::Cancel:
        cancel();
        return true;
    case FormAction::PressFocused:
        // PressFocused is only returned for the button kinds, which need a focused item, so
        // focused holds a value here.
        press(*focused);
        return true;
    case FormAction::None:
        break;
    }
    return false;
}

}  // namespace nib
