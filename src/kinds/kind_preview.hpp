#pragma once
// What the saver will show of a kind, to check it before use: every heading of every frame,
// turned and drawn as the saver turns and draws them, with the mouth and the collision circle
// marked; and a sample desktop to let it eat.
#include <cstdint>

#include "graphics/surface.hpp"
#include "kinds/kinds.hpp"

namespace nib {

// One row per frame, one column per heading (counter-clockwise from up), each cell the frame
// composed onto a piece of the sample desktop by the saver's own cells; the mouth (where the
// saver centres its bites) as a magenta cross, the collision circle as yellow dots. Small frames are
// drawn `zoom` times larger (whole pixels). Empty for a kind without picture or headings.
Surface headingsSheet(const NibblerKind& kind, std::int16_t numberOfAngles, std::int32_t zoom = 1);

// A desktop to eat: a wallpaper, two windows with text-like lines, a task bar.
Surface sampleDesktop(std::int32_t width, std::int32_t height);

}  // namespace nib
