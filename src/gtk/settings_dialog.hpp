#pragma once
// frmSettings in GTK: the settings dialog of nibblers-settings, bound to the core's SettingsForm.
#include "settings/settings.hpp"

namespace nib::gtk {

// Shows the settings dialog modally until Ok, Cancel, Escape or the close box ends it. Ok stores
// the fields into `settings`; every other way leaves them as they were. False when the dialog
// ended through a failure (gtk_support.hpp), with `settings` untouched.
bool runSettingsDialog(Settings& settings);

}  // namespace nib::gtk
