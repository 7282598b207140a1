#pragma once
// Pictures with their transparency, as drawings are read for making nibbler kinds (the saver's
// own surfaces keep no alpha), and the platform's reader of them.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/picture_loader.hpp"

namespace nib {

// 0xAARRGGBB, colour not premultiplied by alpha.
using Rgba = std::uint32_t;

struct RgbaPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Rgba> pixels;  // rows top-down

    RgbaPicture() = default;
    RgbaPicture(std::int32_t w, std::int32_t h, Rgba fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    Rgba get(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    void set(std::int32_t x, std::int32_t y, Rgba p) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = p;
    }
};

struct LoadedFrames {
    std::vector<RgbaPicture> frames;
    std::string problem;  // empty on success; otherwise names the subsystem, the file and the cause

    bool ok() const { return problem.empty() && !frames.empty(); }
};

class FrameLoader {
public:
    virtual ~FrameLoader() = default;
    // Every frame of the picture at `path` in order (one for a still picture), each as the
    // animation shows it, with its transparency. Only an ordinary file is read; a frame beyond
    // `limits`, or frames together beyond limits.maxPixels, are refused.
    virtual LoadedFrames loadFrames(const std::string& path, const PictureLimits& limits) const = 0;
};

}  // namespace nib
