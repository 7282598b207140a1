#pragma once
// The background colour a desktop environment keeps in its settings (GSettings), read through
// GIO without GTK: GNOME's, MATE's or Cinnamon's, for the desktop that is running.
#include <optional>
#include <string_view>

#include "graphics/surface.hpp"

namespace nib::gio {

// The settings schema that holds the background colour of the desktop named by
// XDG_CURRENT_DESKTOP (a list such as "ubuntu:GNOME"); empty for a desktop that keeps none there.
std::string_view backgroundSchemaFor(std::string_view currentDesktop);

// That desktop's "primary-color", when its schema is installed and the value reads as a colour.
std::optional<Pixel> desktopSettingsColor(std::string_view currentDesktop);

}  // namespace nib::gio
