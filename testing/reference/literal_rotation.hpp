#pragma once
// The literal rotation: every heading, every pixel, every frame, one pixel read and written at a
// time, each formula in its written order. The fast rotation must give identical strips.
#include <cstdint>
#include <vector>

#include "graphics/surface.hpp"
#include "kinds/kinds.hpp"

namespace nib::reference {

std::vector<Surface> rotateStripsLiteral(const Surface& source, const StripLayout& layout, std::int16_t numberOfAngles);

}  // namespace nib::reference
