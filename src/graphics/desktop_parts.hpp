#pragma once
// One photograph of a whole desktop of several outputs (as a desktop portal takes it) cut into
// each output's part, at each output's own pixel size.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graphics/surface.hpp"

namespace nib {

// An output as the compositor lays it out: where it lies and how large it is in the compositor's
// logical units, and the size of its pixels (its buffer).
struct OutputPlace {
    Rect logical;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
};

struct DesktopParts {
    std::vector<Surface> parts;  // one per output, in the order given; empty when refused
    std::string problem;         // why the photograph cannot be cut; empty when it was
};

// The smallest rectangle holding every output (empty ones ignored).
Rect layoutBounds(std::span<const OutputPlace> outputs);

// Cuts `photograph` into each output's part. The photograph shows the layout's bounds at some
// scale (logical, or the outputs' pixel density); the scale is read from its size, and a
// photograph whose sides do not follow the layout's shape (within a pixel) is refused rather
// than cut at the wrong places. Each part is stretched to its output's pixel size where the two
// scales differ, copied pixel for pixel where they agree.
DesktopParts cutDesktop(const Surface& photograph, std::span<const OutputPlace> outputs);

}  // namespace nib
