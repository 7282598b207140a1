/*
 * Builds and runs the idle starter's modal dialog. It reads the current starter state and fills a
 * start check box, a minutes spin box and a lock check box from it. On Ok it copies the widgets
 * back into that state and passes it to the starter control to apply. The screenshot permission
 * question comes only when the start box goes from off to on. Failures in storing the permission
 * or in applying the state are shown in error boxes over the parent, and nothing is returned.
 */
#include "gtk/starter_dialog.hpp"

#include "gtk/gtk_support.hpp"
#include "idle/starter_settings.hpp"
#include "posix/starter_control.hpp"
#include "settings/process_location.hpp"

namespace nib::gtk {
namespace {

using I = DialogItem;

constexpr int kOuter = 12;
constexpr int kRelated = 6;

// Sets the widget's name from the item and returns the same widget, so a setter can be chained on,
// as in named(start, ...).set_active(...).
template <typename W>
W& named(W& widget, DialogItem item) {
    widget.set_name(itemName(item));
    return widget;
}

}  // namespace

void runStarterDialog(Gtk::Window& parent) {
    gio::StarterState state = gio::readStarterState();
    // Kept from before the widgets are copied into `state`, so the permission step below can tell
    // a switch from off to on.
    const bool wasEnabled = state.enabled;

    Gtk::Dialog dialog(plain(I::starterWindow), parent, true);
    named(dialog, I::starterWindow);
    dialog.set_resizable(false);

    Gtk::CheckButton start(mnemonic(I::starterCheck), true);
    // The adjustment starts at the stored minutes, is bounded by [kMinIdleMinutes,
    // kMaxIdleMinutes], and steps by 1 with a page of 10.
    Gtk::SpinButton minutes(
        Gtk::Adjustment::create(state.settings.idleMinutes, idle::kMinIdleMinutes, idle::kMaxIdleMinutes, 1, 10));
    Gtk::Label minutesLabel(plain(I::starterMinutesLabel));
    Gtk::CheckButton lock(mnemonic(I::lockCheck), true);
    named(start, I::starterCheck).set_active(state.enabled);
    named(minutes, I::starterMinutesBox).set_numeric(true);
    named(minutesLabel, I::starterMinutesLabel);
    named(lock, I::lockCheck).set_active(state.settings.lockWhenEnded);
    // Greys out the minutes and the lock box while the start box is off; it runs once now for the
    // loaded state, then on each toggle through the guard.
    const auto follow = [&] {
        minutes.set_sensitive(start.get_active());
        lock.set_sensitive(start.get_active());
    };
    follow();
    start.signal_toggled().connect(guard()(follow));

    Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, kRelated);
    row.pack_start(start, Gtk::PACK_SHRINK);
    row.pack_start(minutes, Gtk::PACK_SHRINK);
    row.pack_start(minutesLabel, Gtk::PACK_SHRINK);
    Gtk::Box column(Gtk::ORIENTATION_VERTICAL, kRelated);
    column.pack_start(row, Gtk::PACK_SHRINK);
    column.pack_start(lock, Gtk::PACK_SHRINK);
    column.set_border_width(kOuter);
    dialog.get_content_area()->pack_start(column, Gtk::PACK_EXPAND_WIDGET);
    named(*dialog.add_button(mnemonic(I::starterCancel), Gtk::RESPONSE_CANCEL), I::starterCancel);
    Gtk::Button* ok = dialog.add_button(mnemonic(I::starterOk), Gtk::RESPONSE_OK);
    named(*ok, I::starterOk).get_style_context()->add_class("suggested-action");
    dialog.set_default_response(Gtk::RESPONSE_OK);
    // Enter in the minutes box triggers the default response, Ok.
    minutes.set_activates_default(true);
    dialog.show_all();

    int response = Gtk::RESPONSE_CANCEL;
    {
        ModalScope scope(dialog);
        response = dialog.run();
    }
    dialog.hide();
    // Cancel, Escape, the close box, or a failure the guard recorded all leave the starter state
    // as it was read.
    if (response != Gtk::RESPONSE_OK || failed()) return;

    // Commits text typed into the spin box but not yet parsed, so get_value_as_int returns what
    // the user sees.
    minutes.update();
    state.enabled = start.get_active();
    state.settings.idleMinutes = minutes.get_value_as_int();
    state.settings.lockWhenEnded = lock.get_active();
    // Asked here, in a dialog of ours, once: never by a saver run that has no one to answer it.
    if (state.enabled && !wasEnabled && gio::screenshotPermissionWanted() &&
        askYesNo(&parent, I::screenshotTitle, std::string(captionText(I::screenshotQuestion)))) {
        if (const std::string problem = gio::storeScreenshotPermission(); !problem.empty()) {
            showMessage(&parent, I::errorTitle, captionWith(I::starterFailed, {problem}), Gtk::MESSAGE_ERROR);
        }
    }
    // Runs even when storing the permission failed; the starter program is taken from the folder
    // of this executable.
    if (const std::string problem = gio::applyStarterState(state, executableFolder() / "nibblers-starter");
        !problem.empty()) {
        showMessage(&parent, I::errorTitle, captionWith(I::starterFailed, {problem}), Gtk::MESSAGE_ERROR);
    }
}

}  // namespace nib::gtk
