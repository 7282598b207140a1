#pragma once
// The pictures built into the program, so that it needs no files at run time.
#include "graphics/surface.hpp"

namespace nib {

// The built-in nibbler strip: 192 x 96, four 48 x 48 frames of a beetle walking, head up, on
// black; their masks beneath (black where opaque, white elsewhere).
Surface builtinNibbler();

// The 64 x 64 preview picture (a nibbler from above, head up, in greys), its transparent
// pixels filled with `background`.
Surface previewPicture(Pixel background);

}  // namespace nib
