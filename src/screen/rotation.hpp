#pragma once
// A kind's strip turned to every heading, once at start-up: the frames the tick copies from.
#include <cstdint>
#include <vector>

#include "graphics/surface.hpp"
#include "screen/kinds.hpp"

namespace nib {

// The whole strip turned to each heading a (counter-clockwise on screen by a x 360 / numberOfAngles
// degrees), frames and masks alike, each of the image's size. Only the disc of radius
// (frameWidth / 2, rounded) - 1 around each frame's centre is used; outside it the frame is black
// and the mask white. A sampled pixel outside its own frame's cell (one column past an odd-width
// frame, or beyond a frame that is not square) reads as transparent. No headings for
// numberOfAngles < 1.
std::vector<Surface> rotateStrips(const NibblerKind& kind, std::int16_t numberOfAngles);
std::vector<Surface> rotateStrips(const Surface& image, const StripLayout& layout, std::int16_t numberOfAngles);

}  // namespace nib
