/*
 * Checks the pure choices behind photographing the screen on Wayland: which sources to try and in
 * what order, whether to ask the desktop portal given a stored screenshot permission, and whether
 * a desktop's portal asks before screenshots.
 */
#include "wayland/photograph_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nib::wayland {
namespace {

TEST(PhotographPolicy, ScreencopyFirstThenKWinThenThePortal) {
    // With true only screencopy is tried; with false, KWin comes first and then the portal, and
    // the order is part of the expected result.
    EXPECT_EQ(photographSources(true), std::vector<PhotographSource>{PhotographSource::screencopy});
    EXPECT_EQ(photographSources(false),
              (std::vector<PhotographSource>{PhotographSource::kwin, PhotographSource::portal}));
}

// The portal is asked only where it answers without a dialog nobody could answer under the saver.
TEST(PhotographPolicy, ThePortalIsAskedOnlyWhereNoDialogComes) {
    // ask and whyNot must agree: the reason is empty exactly when the portal is asked.
    const struct {
        const char* situation;
        ScreenshotPermission permission;
        bool asksFirst;
        bool ask;
        const char* saying;  // part of the reason when it is not asked
    } cases[] = {
        {"GNOME, allowed", ScreenshotPermission::allowed, true, true, ""},
        {"GNOME, nobody asked yet", ScreenshotPermission::unset, true, false, "nibblers --allow-screenshots"},
        {"GNOME, no store to ask", ScreenshotPermission::unknown, true, false, "nibblers-settings"},
        {"GNOME, refused", ScreenshotPermission::refused, true, false, "refused"},
        {"a portal that never asks", ScreenshotPermission::unset, false, true, ""},
        {"a portal that never asks, no store", ScreenshotPermission::unknown, false, true, ""},
        {"refused anywhere", ScreenshotPermission::refused, false, false, "asks again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const PortalChoice choice = choosePortal(c.permission, c.asksFirst);
        EXPECT_EQ(choice.ask, c.ask);
        EXPECT_EQ(choice.whyNot.empty(), c.ask);
        // find of an empty saying always returns 0, so for the asked cases only the emptiness
        // check above matters.
        EXPECT_NE(choice.whyNot.find(c.saying), std::string::npos) << choice.whyNot;
    }
}

TEST(PhotographPolicy, GnomesPortalAsksFirstByTheDesktopsName) {
    const struct {
        const char* desktop;
        bool asks;
    } cases[] = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"GNOME-Classic:GNOME", true}, {"KDE", false},    {"sway", false},
        {"", false},     {"XFCE", false},        {"X-Cinnamon", false},         {"GNOMEX", false},
    };
    // GNOME must stand as a whole colon-separated name: ubuntu:GNOME counts, GNOMEX does not, and
    // an empty desktop gives false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(portalAsksBeforeScreenshots(c.desktop), c.asks);
    }
}

}  // namespace
}  // namespace nib::wayland
