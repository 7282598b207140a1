/*
 * Photographs one output through wlr-screencopy on an event queue of its own. photographOutput
 * asks for a frame, and a Copy on its stack collects the frame's events: the first shared-memory
 * format that readShmPixels accepts, the y-invert flag, and the end state. Version 3 frames close
 * their offers with buffer_done, so the copy waits for that; older frames copy at the first
 * readable offer. Once the frame is ready or failed, the pixels are read with the frame's y-invert
 * flag, and the frame, buffer and queue are released on every path, a throw included.
 */
#include "wayland/screencopy.hpp"

#include <memory>
#include <stdexcept>

#include "wayland/shm_buffer.hpp"
#include "wayland/shm_pixels.hpp"
#include "wayland/connection_lost.hpp"
#include "wayland/waits.hpp"
#include "wlr-screencopy-client.h"

namespace nib::wayland {
namespace {

// The frame's listener data, living on photographOutput's stack, so the frame must be destroyed
// before it goes out of scope.
struct Copy {
    wl_shm* shm = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    bool announcesEnd = false;  // version 3: buffer_done follows the buffer offers
    // Set by the first readable offer; every later offer is then ignored.
    bool offered = false;
    std::uint32_t format = 0;
    std::int32_t width = 0, height = 0, stride = 0;
    std::unique_ptr<ShmBuffer> buffer;
    bool yInvert = false;
    // finished ends the wait; failed comes with it whenever there will be no picture.
    bool finished = false;
    bool failed = false;
    std::string problem;

    // Runs at buffer_done, or at the first readable offer before version 3. The guard makes a
    // second call do nothing, and with no readable offer the copy fails without asking the
    // compositor.
    void copy() {
        if (buffer || failed) return;
        if (!offered) {
            problem = "the compositor offers no shared-memory format this program reads";
            failed = finished = true;
            return;
        }
        buffer = std::make_unique<ShmBuffer>(shm, width, height, stride, format);
        zwlr_screencopy_frame_v1_copy(frame, buffer->get());
    }
};

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
           std::uint32_t stride) {
            auto& c = *static_cast<Copy*>(data);
            // The first readable format wins: an unreadable offer followed by a readable one keeps
            // the second.
            if (c.offered || !readableShmFormat(format)) return;
            c.offered = true;
            c.format = format;
            c.width = static_cast<std::int32_t>(width);
            c.height = static_cast<std::int32_t>(height);
            c.stride = static_cast<std::int32_t>(stride);
            // Before version 3 no buffer_done comes, so the copy has to start here.
            if (!c.announcesEnd) c.copy();
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
            static_cast<Copy*>(data)->yInvert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) { static_cast<Copy*>(data)->finished = true; },
    .failed =
        [](void* data, zwlr_screencopy_frame_v1*) {
            auto& c = *static_cast<Copy*>(data);
            c.problem = "the compositor did not copy the output";
            c.failed = c.finished = true;
        },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->copy(); },
};

}  // namespace

OutputPhotograph photographOutput(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* manager,
                                  wl_output* output, const posix::EndingSignals& signals) {
    // A queue of its own: waiting here runs no other listener of the program.
    wl_event_queue* queue = wl_display_create_queue(display);
    // A frame made through the wrapper lands on the private queue, so the wrapper can be destroyed
    // right after the request.
    auto* wrapped = static_cast<zwlr_screencopy_manager_v1*>(wl_proxy_create_wrapper(manager));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    Copy c;
    c.shm = shm;
    // overlay_cursor 0: the pointer is never part of the photograph.
    c.frame = zwlr_screencopy_manager_v1_capture_output(wrapped, 0, output);
    wl_proxy_wrapper_destroy(wrapped);
    c.announcesEnd = zwlr_screencopy_frame_v1_get_version(c.frame) >= 3;
    zwlr_screencopy_frame_v1_add_listener(c.frame, &kFrameListener, &c);
    // The frame goes first: once it is destroyed, no listener can reach c or its buffer any more.
    const auto release = [&] {
        zwlr_screencopy_frame_v1_destroy(c.frame);
        c.buffer.reset();
        wl_event_queue_destroy(queue);
    };
    try {
        // A lost connection or an ending signal throws out of the wait; the frame, buffer and
        // queue are released before rethrowing.
        dispatchUntil(display, queue, signals, [&] { return c.finished; });
    } catch (...) {
        release();
        throw;
    }
    OutputPhotograph out;
    // A buffer exists only if copy() asked for one, and failed is false only if ready came.
    if (!c.failed && c.buffer) {
        out.picture = readShmPixels(c.buffer->memory(), c.width, c.height, c.stride, c.format, c.yInvert);
        if (!out.picture) out.problem = "the copy of the output could not be read";
    } else {
        out.problem = c.problem;
    }
    release();
    return out;
}

}  // namespace nib::wayland
