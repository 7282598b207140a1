#pragma once
// The preview (frmPreview): a still picture of a nibbler inside the small monitor of the
// system's screen-saver settings, as a child window of the window named by "/p".
#include <windows.h>

namespace nib::win32 {

// Creates the preview as a child over the whole client area of `parent` and shows it without
// activating anything. Returns the preview window, or null when it could not be created.
HWND showInPreview(HINSTANCE instance, HWND parent);

// True from showInPreview until the preview window is gone.
bool previewRunning();

// showInPreview, then window events until the preview has gone: the host destroyed it (or its
// own window), or the host window vanished without telling. Returns false when `parent` names no
// window or the preview could not be made.
bool runPreview(HINSTANCE instance, HWND parent);

}  // namespace nib::win32
