#pragma once
// Eating: the pixels of a disc of the working desktop are replaced by the eat colour or by the
// eaten layer's pixels at the same place. The rim is included: (x - cx)^2 + (y - cy)^2 <= r^2.
#include <cstdint>

#include "graphics/surface.hpp"

namespace nib {

struct EatTarget {
    std::int16_t eatMode = 0;        // 0 colour, 1 image; any other value eats nothing
    Pixel color = 0;                 // painted in colour mode
    const Surface* layer = nullptr;  // read in image mode; the desktop's size
};

// Half the width of the disc's row dy rows from its centre: the largest dx with
// dx^2 + dy^2 <= r^2, or -1 when the row lies outside the disc.
std::int32_t discHalfWidth(std::int32_t r, std::int32_t dy);

// Eats the disc around (cx, cy) of radius r from `desktop`, cut off at its edges. Returns the
// bounding rectangle of the pixels written (empty when nothing was).
Rect eatDisc(Surface& desktop, const EatTarget& target, std::int32_t cx, std::int32_t cy, std::int32_t r);

}  // namespace nib
