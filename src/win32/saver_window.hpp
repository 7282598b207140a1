#pragma once
// The saver's full-screen window (frmScreen): shows the desktop being eaten until input ends it.
#include <windows.h>

#include "platform/platform.hpp"
#include "settings/settings.hpp"

namespace nib::win32 {

// Runs the saver over the whole virtual desktop with the hooks of `platform` and returns when it
// has closed (the input asked to, and the password check, where one is in use, let it); the
// caller then ends the process, which takes the saver's window off the screen. Start-up failures
// throw std::runtime_error naming the subsystem.
void runSaver(HINSTANCE instance, const Settings& settings, const PlatformHooks& platform);

}  // namespace nib::win32
