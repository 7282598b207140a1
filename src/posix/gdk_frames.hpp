#pragma once
// Drawings with their transparency, through GdkPixbuf: a still picture, or every frame of an
// animation (a GIF) in order, as the animation shows it.
#include "graphics/rgba_picture.hpp"

namespace nib {

class GdkFrameLoader final : public FrameLoader {
public:
    LoadedFrames loadFrames(const std::string& path, const PictureLimits& limits) const override;
};

}  // namespace nib
