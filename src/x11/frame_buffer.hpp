#pragma once
// Where the saver's frames meet the X server: an image the size of the window, in shared memory
// (MIT-SHM) where the server offers it, otherwise a plain client-side image sent with XPutImage;
// and the two frame targets over it. When the server's pixels are the core's own layout, the
// saver screen composes every frame straight into the image memory (ImageFrame); otherwise it
// composes into a back buffer whose rectangles are converted on their way out (ConvertedFrame).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <optional>
#include <span>

#include "graphics/pixel_format.hpp"
#include "graphics/surface.hpp"
#include "platform/platform.hpp"
#include "x11/display.hpp"

namespace nib::x11 {

class FrameBuffer {
public:
    // Throws std::runtime_error naming X11 when not even a plain image can be made.
    FrameBuffer(Connection& connection, Window window, Visual* visual, int depth, const PixelFormat& format,
                std::int32_t width, std::int32_t height);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // The image memory, when its pixels are the core's layout; empty when they must be converted.
    SurfaceView memory();
    // A picture of `source` (the root) from (0, 0), of this frame's size, read through the shared
    // image: nothing crosses the connection. Nothing without shared memory, or when the server
    // refuses; the caller then reads the picture the ordinary way.
    std::optional<Surface> grab(Drawable source);
    // Converts the rectangle `area` of `frame` into the image.
    void encode(ConstSurfaceView frame, const Rect& area);
    // Sets the alpha bits of a depth-32 window's pixels in `area` of the image memory: opaque.
    void makeOpaque(const Rect& area);
    // Sends these rectangles of the image to the window. Does not wait: with shared memory the
    // server reads the image later and says so with an event.
    void send(std::span<const Rect> rectangles);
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
    int completionEvent_ = -1;    // the event type of MIT-SHM's "image read"
    unsigned long lastPut_ = 0;   // the request number of the last shared put
    unsigned long readUpTo_ = 0;  // every request up to this one has been read by the server
};

// Frames composed straight into the image memory: nothing is copied per tick.
class ImageFrame final : public FrameTarget {
public:
    // `image` must have memory(); it outlives this.
    explicit ImageFrame(FrameBuffer& image) : image_(image) {}
    // The image memory, once the server has read every image sent from it.
    SurfaceView acquire() override;
    void present(std::span<const Rect> changed) override;

private:
    FrameBuffer& image_;
};

// Frames composed in a back buffer of the core's layout and converted into the image as they
// are presented, for a server whose pixels are laid out otherwise.
class ConvertedFrame final : public FrameTarget {
public:
    explicit ConvertedFrame(FrameBuffer& image) : image_(image), back_(image.width(), image.height()) {}
    SurfaceView acquire() override { return back_; }
    void present(std::span<const Rect> changed) override;

private:
    FrameBuffer& image_;
    Surface back_;
};

// The frame target for `image`: straight into its memory where the layouts agree.
std::unique_ptr<FrameTarget> frameTargetFor(FrameBuffer& image);

}  // namespace nib::x11
