#pragma once
// A photograph of the whole desktop through the desktop portal's Screenshot call
// (org.freedesktop.portal.Screenshot on the session bus, through GIO's D-Bus), for compositors
// that let no client copy their outputs; and the permission GNOME's portal keeps for it.
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

#include "wayland/photograph_policy.hpp"
#include "wayland/session_bus.hpp"

namespace nib::gio {

struct PortalScreenshot {
    std::string path;      // the picture file the portal wrote; empty when there is none
    std::string problem;   // why there is none
    bool stopped = false;  // a signal ended the wait
    // When the request was made, by the clock files' times follow: the file written for it is
    // no older.
    timespec asked{};
};

// Asks the portal, without a dialog (interactive false), and waits for its answer at most
// `timeout`, or until the bus's stop descriptor is readable. The answer counts only when it comes
// from the portal for our own request (our token).
PortalScreenshot takePortalScreenshot(SessionBus& bus, std::chrono::milliseconds timeout);
// The same on a connection of its own, to the session bus that exists (never one started for it).
PortalScreenshot takePortalScreenshot(std::chrono::milliseconds timeout, int stopFd);

// The portal's picture file, held open: what is read is the file the checks were made on, and
// only that file is removed.
class PortalPicture {
public:
    // Opens `path` without following a link; `asked` is when the request was made.
    PortalPicture(const std::string& path, timespec asked);
    ~PortalPicture();
    PortalPicture(const PortalPicture&) = delete;
    PortalPicture& operator=(const PortalPicture&) = delete;

    // A path that reads the open file ("/proc/self/fd/N"); empty when it could not be opened,
    // problem() then says why.
    std::string readablePath() const;
    const std::string& problem() const { return problem_; }
    // Whether the file is the one the portal wrote for our request, ours to remove once read:
    // an ordinary file of this user, with no other name, made or changed no earlier than the
    // request. Otherwise whyKept() says which of these it is not.
    bool ours() const { return whyKept_.empty() && fd_ >= 0; }
    const std::string& whyKept() const { return whyKept_; }
    // Removes the file when it is ours and the path still names it; empty when removed, else why
    // not.
    std::string remove();

private:
    std::string path_;
    int fd_ = -1;
    struct stat opened_ {};
    std::string problem_;
    std::string whyKept_;
};

using wayland::ScreenshotPermission;

// What GNOME's portal keeps for photographs without a dialog (its PermissionStore, table
// "screenshot", entry "screenshot", for programs outside a sandbox: app id "").
ScreenshotPermission lookUpScreenshotPermission(SessionBus& bus, std::chrono::milliseconds timeout);

// What asking for the permission came to.
struct PermissionAnswer {
    ScreenshotPermission permission = ScreenshotPermission::unknown;
    bool needed = true;  // false where the desktop's portal never asks: nothing to allow
    std::string said;    // one line for the user: what happened, and what to do where it failed
};

// Asks the user, through the desktop portal, whether programs may photograph the screen without
// a dialog (GNOME shows its own "Allow Applications to Take Screenshots?" and keeps the answer),
// unless the answer is kept already; waits for the answer at most `timeout` (GNOME gives up on
// its dialog after about 25 s). The photograph this takes is removed. For nibblers-settings and
// `nibblers --allow-screenshots`, with the user at the screen.
PermissionAnswer askForScreenshotPermission(std::chrono::milliseconds timeout, int stopFd);

}  // namespace nib::gio
