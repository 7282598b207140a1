#include "dialogs/settings_controller.hpp"

namespace nib {
namespace {

// How often a held mouse button is looked at again while the warning waits.
constexpr int kSettleRetryMilliseconds = 50;

}  // namespace

SettingsController::SettingsController(Settings& settings, SettingsWidgets& widgets, const FileExists& isPlainFile)
    : settings_(settings), widgets_(widgets) {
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
    if (widgets_.closed()) return;
    if (widgets_.pointerButtonHeld()) {
        widgets_.callSettledLater(kSettleRetryMilliseconds);
        return;
    }
    showPendingWarning();
}

void SettingsController::showPendingWarning() {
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
    showPendingWarning();
    widgets_.close();
}

void SettingsController::cancel() { widgets_.close(); }

void SettingsController::chooseColor() {
    apply([&] { form_.colorDialogOpening(); });
    if (const auto color = widgets_.chooseColor(form_.swatchColor)) apply([&] { form_.colorChosen(*color); });
}

void SettingsController::press(DialogItem button) {
    using I = DialogItem;
    switch (button) {
    case I::ok: ok(); break;
    case I::cancel: cancel(); break;
    case I::help: widgets_.showHelp(); break;
    case I::colorChange:
    case I::colorSwatch: chooseColor(); break;
    case I::imageBrowse:
        if (const auto path = widgets_.chooseFile(FileRequest::image)) apply([&] { form_.imageChosen(*path); });
        break;
    case I::nibblerAdd:
        if (const auto path = widgets_.chooseFile(FileRequest::addNibbler)) apply([&] { form_.nibblerAdded(*path); });
        break;
    case I::nibblerRemove: apply([&] { form_.removeNibbler(); }); break;
    case I::nibblerPathBrowse:
        if (!form_.canChangeNibblerFile()) break;
        if (const auto path = widgets_.chooseFile(FileRequest::nibblerFile)) {
            apply([&] { form_.nibblerFileChosen(*path); });
        }
        break;
    default: break;
    }
}

bool SettingsController::keyDown(Key key, std::optional<DialogItem> focused) {
    switch (SettingsForm::keyDown(key, focused ? caption(*focused).kind : ItemKind::window)) {
    case FormAction::Ok: ok(); return true;
    case FormAction::Cancel: cancel(); return true;
    case FormAction::PressFocused: press(*focused); return true;
    case FormAction::None: break;
    }
    return false;
}

}  // namespace nib
