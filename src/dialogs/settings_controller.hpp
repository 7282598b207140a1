#pragma once
// The settings dialog's flow, the same for every toolkit: a change goes from the controls into
// the form and back; the high-count warning waits until the focus and the mouse have settled;
// Ok stores and closes; each button does its one thing; Enter and Escape do what the form says.
// A toolkit's dialog builds and binds its widgets, forwards its events here, and answers the
// few questions below.
#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/captions.hpp"
#include "dialogs/key.hpp"
#include "dialogs/settings_form.hpp"
#include "graphics/rgba_picture.hpp"

namespace nib {

// The open-file dialogs the settings dialog opens.
enum class FileRequest {
    image,
    addNibbler,
    nibblerFile,
};

class SettingsWidgets {
public:
    virtual ~SettingsWidgets() = default;
    // Copies what the user may have changed into the form, and the form into the controls.
    virtual void pull(SettingsForm& form) = 0;
    virtual void push(const SettingsForm& form) = 0;
    // Calls settled() once the events now queued are handled (`milliseconds` 0), or after
    // `milliseconds`.
    virtual void callSettledLater(int milliseconds) = 0;
    virtual bool pointerButtonHeld() = 0;
    // A message box with one OK button; its text and title from the caption table.
    virtual void showWarning(DialogItem title, DialogItem text) = 0;
    // A message box with one OK button telling of a failure.
    virtual void showError(DialogItem title, const std::string& text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool askYesNo(DialogItem title, const std::string& question) = 0;
    virtual void showHelp() = 0;
    // The system's colour dialog starting at `color`; nothing when it was cancelled.
    virtual std::optional<std::int32_t> chooseColor(std::int32_t color) = 0;
    virtual std::optional<std::string> chooseFile(FileRequest request) = 0;
    // A button of ItemKind::systemButton, which only the shells that show one do anything for.
    virtual void systemButtonPressed(DialogItem /*button*/) {}
    virtual void close() = 0;
    virtual bool closed() const = 0;
};

class SettingsController {
public:
    // Fills the form from `settings`, which Ok writes to. `isPlainFile` as SettingsForm::fillFields.
    // `drawings` reads the pictures "Add nibbler..." makes kinds from.
    SettingsController(Settings& settings, SettingsWidgets& widgets, const FileExists& isPlainFile,
                       const FrameLoader& drawings);

    const SettingsForm& form() const { return form_; }

    void fieldLostFocus(NumericField field);
    void entrySelected(int index);
    void press(DialogItem button);
    // Enter or Escape seen by the dialog before any control; true when it was handled here.
    // `focused` is the item holding the focus, if any.
    bool keyDown(Key key, std::optional<DialogItem> focused);
    // The toolkit's call back after callSettledLater: shows a pending warning once no mouse
    // button is held (the click that took the focus from the count), so that the click is not
    // lost to the message box.
    void settled();

private:
    template <class Change>
    void apply(Change change) {
        widgets_.pull(form_);
        change();
        widgets_.push(form_);
    }
    void ok();
    void cancel();
    void showPendingWarning();
    void chooseColor();
    void addNibbler(const std::string& path);

    Settings& settings_;
    SettingsWidgets& widgets_;
    const FrameLoader& drawings_;
    SettingsForm form_;
    bool warningPending_ = false;
};

}  // namespace nib
