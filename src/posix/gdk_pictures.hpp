#pragma once
// Picture files on Linux, through GdkPixbuf: whatever formats its loaders know (bmp, png, jpg,
// gif, ico, cur, tiff, and wmf where its loader is installed).
#include <string>

#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"

namespace nib {

class GdkPictureLoader final : public PictureLoader {
public:
    // The first frame of an animation; partly transparent pixels are blended onto black, as the
    // saver's pictures treat black as transparent. Only an ordinary file is read (a pipe is never
    // waited on), at most limits.maxFileBytes() of it, and a picture beyond `limits` is refused
    // as soon as its decoder has read the declared size. A failure names GdkPixbuf, the path and
    // the cause, and never throws.
    LoadedPicture load(const std::string& path, const PictureLimits& limits) const override;
};

// Writes `picture` as a PNG file; returns an empty string on success, else what failed.
std::string savePng(ConstSurfaceView picture, const std::string& path);

}  // namespace nib
