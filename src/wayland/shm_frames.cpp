#include "wayland/shm_frames.hpp"

#include "wayland/connection_lost.hpp"

namespace nib::wayland {
namespace {

void frameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto** pending = static_cast<wl_callback**>(data);
    if (*pending == callback) *pending = nullptr;
    wl_callback_destroy(callback);
}

const wl_callback_listener kFrameListener = {.done = frameDone};

}  // namespace

ShmFrames::ShmFrames(wl_display* display, wl_shm* shm, wl_surface* surface, std::int32_t width, std::int32_t height,
                     std::int32_t scale, bool damageInBuffer)
    : display_(display),
      surface_(surface),
      width_(width),
      height_(height),
      scale_(scale < 1 ? 1 : scale),
      damageInBuffer_(damageInBuffer),
      stale_({0, 0, width, height}) {
    for (auto& buffer : buffers_)
        buffer = std::make_unique<ShmBuffer>(shm, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
}

ShmFrames::~ShmFrames() {
    if (frameCallback_) wl_callback_destroy(frameCallback_);
}

int ShmFrames::freeBuffer() const {
    // The buffer shown last holds the whole last frame: drawing into it again, once the
    // compositor lets go of it, needs no copy at all.
    if (shown_ >= 0 && !buffers_[shown_]->busy()) return shown_;
    const int other = shown_ < 0 ? 0 : 1 - shown_;
    return buffers_[other]->busy() ? -1 : other;
}

bool ShmFrames::ready() const { return frameCallback_ == nullptr && (drawing_ >= 0 || freeBuffer() >= 0); }

SurfaceView ShmFrames::acquire() {
    if (drawing_ < 0) {
        while ((drawing_ = freeBuffer()) < 0) {
            if (wl_display_dispatch(display_) < 0) throwConnectionLost(display_);
        }
        if (shown_ >= 0 && drawing_ != shown_) {
            const SurfaceView from = buffers_[shown_]->pixels();
            const SurfaceView to = buffers_[drawing_]->pixels();
            for (const Rect& r : stale_.take(drawing_)) to.copyFrom(from, r, r.x, r.y);
        }
    }
    return buffers_[drawing_]->pixels();
}

void ShmFrames::present(std::span<const Rect> changed) {
    if (changed.empty()) return;  // the acquired buffer stays ours for the next frame
    if (drawing_ < 0) acquire();
    ShmBuffer& buffer = *buffers_[drawing_];
    wl_surface_attach(surface_, buffer.get(), 0, 0);
    for (const Rect& r : changed) {
        if (damageInBuffer_) {
            wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
        } else {
            // Surface units: rounded outwards so that no changed pixel is left out.
            const std::int32_t x = r.x / scale_, y = r.y / scale_;
            wl_surface_damage(surface_, x, y, (r.right() + scale_ - 1) / scale_ - x,
                              (r.bottom() + scale_ - 1) / scale_ - y);
        }
    }
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &kFrameListener, &frameCallback_);
    wl_surface_commit(surface_);
    buffer.setBusy();
    // Drawn again into the buffer shown last, the other one lacks these rectangles as well.
    stale_.shown(drawing_, changed);
    shown_ = drawing_;
    drawing_ = -1;
}

}  // namespace nib::wayland
