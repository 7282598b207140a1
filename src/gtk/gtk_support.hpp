#pragma once
// What the GTK dialogs share: the program-wide callback guard and its failure path, the model's
// keys from GDK's key events, captions with GTK's mnemonics and message boxes. The names the
// widgets carry (which the test probe reports) are the caption table's.
#include <gtkmm.h>

#include <string>
#include <string_view>

#include "dialogs/captions.hpp"
#include "gtk/callback_guard.hpp"
#include "dialogs/key.hpp"

namespace nib::gtk {

// The guard of every signal handler. A failure is written to standard error as
// "<program>: <what>", shown in a message dialog, and ends every modal dialog that is open;
// failed() then tells the program to stop without writing the settings.
CallbackGuard& guard();
bool failed();
void setProgramName(std::string name);

// A modal dialog the failure path can end: registered while it runs.
class ModalScope {
public:
    explicit ModalScope(Gtk::Dialog& dialog);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    Gtk::Dialog& dialog_;
};

// The model's key for a key press (Enter, Escape, the editing commands, printable characters).
Key keyOf(const GdkEventKey& event, char32_t& character);

// A caption with GTK's mnemonic marker.
Glib::ustring mnemonic(DialogItem item);
Glib::ustring plain(DialogItem item);

// A modal message box with one OK button, titled as the caption table says.
void showMessage(Gtk::Window* parent, DialogItem title, const std::string& text, Gtk::MessageType type);
// A question with Yes and No buttons, No the default; true for Yes.
bool askYesNo(Gtk::Window* parent, DialogItem title, const std::string& question);

// Packs `widgets` (each with whether it takes the room to spare) into a dialog's content area,
// and hides the dialog's own
// button area: the dialogs place their buttons themselves (Enter and Escape follow the model).
void fillDialog(Gtk::Dialog& dialog, std::initializer_list<std::pair<Gtk::Widget*, bool>> widgets, int spacing,
                int border);

// Lines ended by CR LF, as the core writes them, in GTK's form.
std::string withoutCarriageReturns(std::string_view text);

}  // namespace nib::gtk
