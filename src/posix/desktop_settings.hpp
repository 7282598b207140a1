#pragma once
// The background colour a desktop environment keeps in its settings (GSettings), read through
// GIO without GTK: GNOME's, MATE's or Cinnamon's, for the desktop that is running.
#include <functional>
#include <optional>
#include <string_view>

#include "graphics/surface.hpp"

namespace nib::gio {

// The settings schema that holds the background colour of the desktop named by
// XDG_CURRENT_DESKTOP (a list such as "ubuntu:GNOME"); empty for a desktop that keeps none there.
std::string_view backgroundSchemaFor(std::string_view currentDesktop);

// That desktop's "primary-color", when its schema is installed and the value reads as a colour.
std::optional<Pixel> desktopSettingsColor(std::string_view currentDesktop);

// The one answer of a Linux saver for the desktop colour of the display it runs on: the setting
// of the desktop that runs (XDG_CURRENT_DESKTOP: GNOME's, MATE's or Cinnamon's, on X11 and on
// Wayland alike), else what `display` reads from the display itself (the X11 root's picture of
// one colour; nothing on Wayland); nothing where neither names one.
std::optional<Pixel> sessionDesktopColor(const std::function<std::optional<Pixel>()>& display = {});

}  // namespace nib::gio
