#pragma once
// One wl_buffer in shared memory of its own (a memfd): 32-bit pixels the compositor reads from
// (a frame) or writes into (a photograph).
#include <wayland-client.h>

#include <cstdint>

#include "graphics/surface.hpp"

namespace nib::wayland {

class ShmBuffer {
public:
    // Throws std::runtime_error naming Wayland when the memory or the buffer cannot be made.
    ShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height, std::int32_t stride, std::uint32_t format);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* get() const { return buffer_; }
    const void* memory() const { return memory_; }
    // The pixels (stride a whole number of pixels).
    SurfaceView pixels() const;
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t stride() const { return stride_; }
    // True from attach until the compositor releases the buffer.
    bool busy() const { return busy_; }
    void setBusy() { busy_ = true; }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t stride_;
    std::size_t size_;
    void* memory_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    bool busy_ = false;
};

}  // namespace nib::wayland
