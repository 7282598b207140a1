#pragma once
// Reading a desktop's own background colour from what a desktop leaves behind: the colour its
// settings name, or a background picture of a single colour.
#include <optional>
#include <span>
#include <string_view>

#include "graphics/surface.hpp"

namespace nib {

// A colour as desktop settings write it: "#RRGGBB", "#RGB", "#RRRRGGGGBBBB" (the high byte of
// each) or "rgb(R, G, B)" with 0 to 255; spaces around it are ignored. Nothing for anything else.
std::optional<Pixel> parseDesktopColorSetting(std::string_view text);

// The colour every one of `samples` shows (colour bits only); nothing when they differ or there
// are none.
std::optional<Pixel> singleColor(std::span<const Pixel> samples);

}  // namespace nib
