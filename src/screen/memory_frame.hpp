#pragma once
// A frame target in memory of its own: the saver screen's back buffer when no shell lends it
// memory (tests, benchmarks, tools without a screen). Presenting shows nothing anywhere.
#include <cstdint>
#include <span>

#include "graphics/surface.hpp"
#include "platform/platform.hpp"

namespace nib {

class MemoryFrame final : public FrameTarget {
public:
    MemoryFrame(std::int32_t width, std::int32_t height) : pixels_(width, height) {}
    // Memory holding a copy of `first`, written once.
    explicit MemoryFrame(ConstSurfaceView first) : pixels_(first) {}
    SurfaceView acquire() override { return pixels_; }
    void present(std::span<const Rect>) override {}
    ConstSurfaceView pixels() const { return pixels_; }

private:
    Surface pixels_;
};

}  // namespace nib
