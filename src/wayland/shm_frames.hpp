#pragma once
// Where the saver's frames meet a Wayland compositor: two shared-memory buffers of one surface,
// drawn into and shown in turn. A buffer is drawn into only while the compositor does not hold
// it, and it is brought up to the last frame shown by copying just the rectangles that changed
// since it was shown itself. Showing damages only the changed rectangles and asks the compositor
// to say when the frame is on screen; until then, nothing new is drawn.
#include <wayland-client.h>

#include <array>
#include <memory>
#include <span>

#include "graphics/surface.hpp"
#include "wayland/shm_buffer.hpp"
#include "platform/platform.hpp"
#include "wayland/stale_areas.hpp"

namespace nib::wayland {

class ShmFrames final : public FrameTarget {
public:
    // Buffers of width x height pixels for `surface`. `damageInBuffer`: the compositor takes
    // damage in buffer pixels (wl_surface version 4); otherwise in surface units of 1/scale.
    ShmFrames(wl_display* display, wl_shm* shm, wl_surface* surface, std::int32_t width, std::int32_t height,
              std::int32_t scale, bool damageInBuffer);
    ~ShmFrames() override;
    ShmFrames(const ShmFrames&) = delete;
    ShmFrames& operator=(const ShmFrames&) = delete;

    // True when a frame may be drawn now: the last one is on screen and a buffer is free.
    bool ready() const;
    // The memory of the next frame, holding the last frame shown. Waits for the compositor to let
    // go of a buffer when it holds both (the shell asks only when ready(), so that it never waits).
    SurfaceView acquire() override;
    // Shows the frame drawn into the acquired memory; `changed` are its rectangles that differ
    // from the last frame shown (the whole frame the first time). Nothing changed, nothing shown.
    void present(std::span<const Rect> changed) override;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    int freeBuffer() const;

    wl_display* display_;
    wl_surface* surface_;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t scale_;
    bool damageInBuffer_;
    std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
    StaleAreas stale_;
    int shown_ = -1;    // the buffer of the last frame shown
    int drawing_ = -1;  // the buffer acquired, until it is presented
    wl_callback* frameCallback_ = nullptr;
};

}  // namespace nib::wayland
