#pragma once
// Where the Wayland saver's photograph of the desktop comes from, decided without a compositor:
// the compositor's screencopy for each output where it offers one; else KWin's ScreenShot2, then
// the desktop portal, each a picture of the whole desktop cut into the outputs' parts; else a
// stand-in, what the nibblers eat to. The portal is asked only where it answers without a dialog
// that the saver, covering the screen, could not let anyone answer.
#include <string>
#include <string_view>
#include <vector>

namespace nib::wayland {

enum class PhotographSource {
    screencopy,  // wlr screencopy, output by output, each at its pixel size
    kwin,        // org.kde.KWin.ScreenShot2: the whole workspace over a pipe, no file, no pointer
    portal,      // org.freedesktop.portal.Screenshot: the whole desktop, written to a file
};

// The sources to try for the outputs there at the start, in order; the stand-in comes after them.
std::vector<PhotographSource> photographSources(bool screencopy);

// What GNOME's portal keeps about photographs without a dialog (its permission store, for
// programs outside a sandbox).
enum class ScreenshotPermission {
    unknown,  // the store cannot be asked
    unset,    // nobody was asked yet
    allowed,
    refused,
};

struct PortalChoice {
    bool ask = false;
    std::string whyNot;  // when not asked: why, and what the user can do
};

// Whether to ask the portal: yes where the permission is kept as allowed, or where the desktop's
// portal does not ask first (only GNOME's does) and nobody refused; never over a dialog.
PortalChoice choosePortal(ScreenshotPermission permission, bool portalAsksFirst);

// Whether the desktop's portal asks before a photograph without a dialog: GNOME's does ("Allow
// Applications to Take Screenshots?"), going by XDG_CURRENT_DESKTOP as the portal itself picks
// its back-end.
bool portalAsksBeforeScreenshots(std::string_view currentDesktop);

// The command that asks for the permission, as messages name it.
inline constexpr std::string_view kAllowScreenshotsCommand = "nibblers --allow-screenshots";

}  // namespace nib::wayland
