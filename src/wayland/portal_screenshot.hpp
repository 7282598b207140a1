#pragma once
// A photograph of the whole desktop through the desktop portal's Screenshot call
// (org.freedesktop.portal.Screenshot on the session bus, through GIO's D-Bus), for compositors
// that let no client copy their outputs.
#include <chrono>
#include <string>

namespace nib::gio {

struct PortalScreenshot {
    std::string path;     // the picture file the portal wrote; empty when there is none
    std::string problem;  // why there is none
};

// Asks the portal, without a dialog (interactive false), and waits for its answer at most
// `timeout`, or until `stopFd` is readable (-1: no such descriptor). Connects only to a session
// bus that exists (DBUS_SESSION_BUS_ADDRESS, or $XDG_RUNTIME_DIR/bus): it never starts one. The
// file stays where the portal put it: the portal does not say it is ours to delete, and some
// portals keep their screenshots in the user's pictures folder.
PortalScreenshot takePortalScreenshot(std::chrono::milliseconds timeout, int stopFd);

}  // namespace nib::gio
