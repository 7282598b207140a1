#pragma once
// The saver on X11: over the whole screen by itself, in a window of its own, or in a window a
// host (XScreenSaver) hands it. Owns the loop: the X connection, the signals that end it and the
// animation timer; the core's saver screen does the rest.
#include "platform/platform.hpp"
#include "app/linux/saver_options.hpp"

namespace nib::x11 {

// Runs the saver as `options` place it, with the hooks of `platform`, until input (by itself),
// the window's close box (in its own window), the host window's end (in a host) or SIGTERM,
// SIGINT or SIGHUP end it; returns the exit code, 0 for all of those. Failures of the
// environment throw std::runtime_error naming the subsystem ("X11: ..."); grabs and the pointer
// are given back first.
int runSaver(const SaverOptions& options, const PlatformHooks& platform);

}  // namespace nib::x11
