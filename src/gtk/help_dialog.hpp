#pragma once
// frmHelp in GTK: the help text, the about text with its two links, and Close.
#include <gtkmm.h>

namespace nib::gtk {

// Shows the help dialog modally over `parent` until Close, Escape or the close box.
void runHelpDialog(Gtk::Window& parent);

}  // namespace nib::gtk
