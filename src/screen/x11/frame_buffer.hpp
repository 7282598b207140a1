#pragma once
// Where the saver's frames meet the X server: an image the size of the window, in shared memory
// (MIT-SHM) where the server offers it, otherwise a plain client-side image sent with XPutImage.
// Three calls: make it, put these rectangles, let it go.
//
// When the server's pixels are the core's own layout, the image memory is lent to the saver
// screen, which composes every frame straight into it; otherwise the frame stays in the core's
// memory and each rectangle is converted on its way out.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <optional>
#include <vector>

#include "graphics/surface.hpp"
#include "graphics/x11/pixel_format.hpp"
#include "system/x11/display.hpp"

namespace nib::x11 {

class FrameBuffer {
public:
    // Throws std::runtime_error naming X11 when not even a plain image can be made.
    FrameBuffer(Connection& connection, Window window, Visual* visual, int depth, const PixelFormat& format,
                std::int32_t width, std::int32_t height);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // The image memory as a surface, for SaverScreen::lendFrame; empty when frames are converted.
    Surface lendable();
    // A picture of `source` (the root) from (0, 0), of this frame's size, read through the shared
    // image: nothing crosses the connection. Nothing without shared memory, or when the server
    // refuses; the caller then reads the picture the ordinary way.
    std::optional<Surface> grab(Drawable source);
    // Sends these rectangles of `frame` (the saver screen's frame) to the window. Does not wait:
    // with shared memory the server reads the image later and says so with an event.
    void put(const Surface& frame, const std::vector<Rect>& rectangles);
    // Waits until the server has read every image sent, so that the next frame may be composed
    // into the shared memory. Without a round trip when the server has said so already.
    void awaitRead();
    // Waits for the server to have handled everything sent (errors included).
    void finish();
    // Give it every event: it looks for the server's word that an image has been read.
    void observe(const XEvent& event);

    bool sharedMemory() const { return shared_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    void makeShared(Visual* visual, int depth);
    void makePlain(Visual* visual, int depth);

    Connection& connection_;
    Display* display_;
    Window window_;
    PixelFormat format_;
    std::int32_t width_;
    std::int32_t height_;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    bool attached_ = false;
    int completionEvent_ = -1;      // the event type of MIT-SHM's "image read"
    unsigned long lastPut_ = 0;     // the request number of the last shared put
    unsigned long readUpTo_ = 0;    // every request up to this one has been read by the server
};

}  // namespace nib::x11
