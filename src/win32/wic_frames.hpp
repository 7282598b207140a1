#pragma once
// Drawings with their transparency through the Windows Imaging Component: a still picture, or
// every frame of an animated GIF in order, composed as the animation shows it; and PNG files
// written by it.
#include <string>

#include "graphics/rgba_picture.hpp"
#include "graphics/surface.hpp"

namespace nib::win32 {

class WicFrameLoader final : public FrameLoader {
public:
    WicFrameLoader();  // joins COM on this thread for the loader's life
    ~WicFrameLoader() override;
    WicFrameLoader(const WicFrameLoader&) = delete;
    WicFrameLoader& operator=(const WicFrameLoader&) = delete;

    // Failures name "Pictures", the path and the cause.
    LoadedFrames loadFrames(const std::string& path, const PictureLimits& limits) const override;

private:
    bool comJoined_ = false;
};

// Writes `picture` as a PNG file; empty on success, else what failed. COM must be joined.
std::string saveWicPng(const Surface& picture, const std::string& path);

}  // namespace nib::win32
