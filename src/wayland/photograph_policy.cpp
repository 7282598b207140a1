/*
 * Decides from flags, a stored permission and the desktop's name, with no compositor or bus, which
 * photograph sources to try and whether the portal may be asked.
 */
#include "wayland/photograph_policy.hpp"

namespace nib::wayland {

std::vector<PhotographSource> photographSources(bool screencopy) {
    // With screencopy only it is tried; the whole-desktop sources are for compositors without it.
    if (screencopy) return {PhotographSource::screencopy};
    return {PhotographSource::kwin, PhotographSource::portal};
}

PortalChoice choosePortal(ScreenshotPermission permission, bool portalAsksFirst) {
    switch (permission) {
    case ScreenshotPermission::allowed:
        return {true, {}};
    case ScreenshotPermission::refused:
        return {false,
                "photographs of the screen were refused to programs on this desktop (the desktop portal's "
                "permission); " +
                    std::string(kAllowScreenshotsCommand) + " asks again"};
    case ScreenshotPermission::unset:
    case ScreenshotPermission::unknown:
        // Unset and unknown are treated alike: the portal is asked only where it would not show a
        // dialog first.
        if (!portalAsksFirst) return {true, {}};
        return {false,
                "the desktop portal would first ask whether programs may photograph the screen, and "
                "nobody can answer it under the saver; " +
                    std::string(kAllowScreenshotsCommand) +
                    " (or the button in nibblers-settings) asks once, and the answer is kept"};
    }
    // Reached only for a value outside the enum, giving no asking and no reason.
    return {};
}

// XDG_CURRENT_DESKTOP lists names separated by colons; any one of them matching gives true, so
// "ubuntu:GNOME" is true at its first name.
bool portalAsksBeforeScreenshots(std::string_view currentDesktop) {
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        if (name == "GNOME" || name == "GNOME-Classic" || name == "GNOME-Flashback" || name == "ubuntu" ||
            name == "Unity") {
            return true;
        }
        // The last name has no colon after it, which ends the loop; an empty name between two
        // colons matches nothing.
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace nib::wayland
