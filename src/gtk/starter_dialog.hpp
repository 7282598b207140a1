#pragma once
// The idle starter's settings (Linux): "Start Nibblers after [N] minutes" and "Lock the screen
// when Nibblers ends", opened from the settings dialog's button row. Ok applies them at once
// (the autostart entry, the running starter); turning the saver on under GNOME first asks
// whether the desktop portal may take screenshots without asking.
#include <gtkmm.h>

namespace nib::gtk {

void runStarterDialog(Gtk::Window& parent);

}  // namespace nib::gtk
