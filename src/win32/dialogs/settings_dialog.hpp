#pragma once
// The configure mode's settings dialog. Modal: returns when the user has closed it. The settings
// change only when the dialog ends with Ok; the caller saves them however it ended.
#include <windows.h>

#include "settings/settings.hpp"

namespace nib {

// owner is the window given by "/c:<handle>" (the dialog is then modal to it), or null.
void showSettingsDialog(HWND owner, Settings& settings);

// The same, laid out for `dpi` dots per inch whatever the monitor's scale, so that a test can
// show every scale on one screen. 0 means the monitor's scale.
void showSettingsDialog(HWND owner, Settings& settings, unsigned dpi);

}  // namespace nib
