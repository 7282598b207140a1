#pragma once
// The help and about dialog (frmHelp), modal over the settings dialog.
#include <windows.h>

namespace nib::win32 {

// Shows the dialog over `owner`, whose icon it takes, and returns when it is closed. `dpi` is the
// scale to lay it out for, 0 for the monitor's.
void showHelpDialog(HWND owner, unsigned dpi = 0);

}  // namespace nib::win32
