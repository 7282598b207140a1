#include "x11/frame_buffer.hpp"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace nib::x11 {
namespace {

std::string size(std::int32_t w, std::int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

FrameBuffer::FrameBuffer(Connection& connection, Window window, Visual* visual, int depth, const PixelFormat& format,
                         std::int32_t width, std::int32_t height)
    : connection_(connection),
      display_(connection.get()),
      window_(window),
      format_(format),
      width_(width),
      height_(height) {
    gc_ = XCreateGC(display_, window, 0, nullptr);
    XSetGraphicsExposures(display_, gc_, False);
    if (std::getenv("NIBBLERS_NO_SHM") == nullptr) makeShared(visual, depth);
    if (!shared_) makePlain(visual, depth);
}

// Shared memory works only where the server can see our memory: the extension must be there and
// the attach must succeed on the server's side too (a remote display accepts the request and
// then reports an error).
void FrameBuffer::makeShared(Visual* visual, int depth) {
    if (!XShmQueryExtension(display_)) return;
    XImage* image = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                                    static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    if (image == nullptr) return;
    const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height_);
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        XDestroyImage(image);
        return;
    }
    segment_.shmaddr = image->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        image->data = nullptr;
        XDestroyImage(image);
        return;
    }
    const auto errors = trapErrors(connection_, [&] { XShmAttach(display_, &segment_); });
    // Marked for removal now: the segment goes when both sides have let go, however we end.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!errors.empty()) {
        shmdt(segment_.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return;
    }
    image_ = image;
    attached_ = true;
    shared_ = true;
    completionEvent_ = XShmGetEventBase(display_) + ShmCompletion;
    // Map every page at once instead of one fault at a time on first use (where the kernel can).
    madvise(segment_.shmaddr, bytes, MADV_POPULATE_WRITE);
}

void FrameBuffer::makePlain(Visual* visual, int depth) {
    image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
    if (image_ == nullptr) throw std::runtime_error("X11: no image of " + size(width_, height_) + " pixels");
    image_->data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(image_->bytes_per_line), static_cast<std::size_t>(height_)));
    if (image_->data == nullptr) {
        XDestroyImage(image_);
        image_ = nullptr;
        throw std::runtime_error("X11: no memory for a frame of " + size(width_, height_) + " pixels");
    }
    // We write pixels in this machine's order; Xlib swaps them for a server of the other order.
    image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

FrameBuffer::~FrameBuffer() {
    if (image_ != nullptr) {
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
            shmdt(segment_.shmaddr);
            image_->data = nullptr;
        }
        XDestroyImage(image_);  // frees the plain image's memory too
    }
    if (gc_ != nullptr) XFreeGC(display_, gc_);
}

SurfaceView FrameBuffer::memory() {
    if (!format_.direct() || image_->bits_per_pixel != 32) return {};
    return {reinterpret_cast<Pixel*>(image_->data), width_, height_, image_->bytes_per_line / 4};
}

std::optional<Surface> FrameBuffer::grab(Drawable source) {
    if (!shared_ || image_->bits_per_pixel != format_.bitsPerPixel()) return std::nullopt;
    Bool read = False;
    const auto errors =
        trapErrors(connection_, [&] { read = XShmGetImage(display_, source, image_, 0, 0, AllPlanes); });
    if (!read || !errors.empty()) return std::nullopt;
    if (format_.direct()) {
        // Our own pixel layout: copied as it is (a screen-sized picture is written once, not
        // cleared first), then only the colour bits kept.
        const ConstSurfaceView shared(reinterpret_cast<const Pixel*>(image_->data), width_, height_,
                                      image_->bytes_per_line / 4);
        Surface picture(shared);  // a copy of its own: the shared image becomes the frame
        for (std::int32_t y = 0; y < height_; ++y) {
            Pixel* row = picture.row(y);
            for (std::int32_t x = 0; x < width_; ++x) row[x] &= kColorBits;
        }
        return picture;
    }
    Surface picture(width_, height_);
    for (std::int32_t y = 0; y < height_; ++y) {
        format_.decodeRow(image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line, picture.row(y),
                          width_);
    }
    return picture;
}

void FrameBuffer::encode(ConstSurfaceView frame, const Rect& area) {
    const Rect r = intersect(intersect(area, {0, 0, width_, height_}), frame.bounds());
    for (std::int32_t y = r.y; y < r.bottom(); ++y) {
        char* row = image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line;
        format_.encodeRow(frame.row(y) + r.x, row + static_cast<std::ptrdiff_t>(r.x) * (image_->bits_per_pixel / 8),
                          r.w);
    }
}

void FrameBuffer::makeOpaque(const Rect& area) {
    const std::uint32_t opaque = format_.opaqueBits();
    if (opaque == 0 || image_->bits_per_pixel != 32) return;
    const Rect r = intersect(area, {0, 0, width_, height_});
    for (std::int32_t y = r.y; y < r.bottom(); ++y) {
        auto* p =
            reinterpret_cast<std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line) +
            r.x;
        for (std::int32_t x = 0; x < r.w; ++x) p[x] |= opaque;
    }
}

void FrameBuffer::send(std::span<const Rect> rectangles) {
    std::vector<Rect> visible;
    visible.reserve(rectangles.size());
    for (const Rect& r : rectangles) {
        if (const Rect v = intersect(r, {0, 0, width_, height_}); !v.empty()) visible.push_back(v);
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const Rect& r = visible[i];
        const auto w = static_cast<unsigned>(r.w), h = static_cast<unsigned>(r.h);
        if (shared_) {
            // The server reads requests in order: the last one's event covers the whole batch.
            const bool last = i + 1 == visible.size();
            if (last) lastPut_ = NextRequest(display_);
            XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, w, h, last ? True : False);
        } else {
            XPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, w, h);
        }
    }
}

void FrameBuffer::awaitRead() {
    if (readUpTo_ < lastPut_) finish();
}

void FrameBuffer::finish() {
    const unsigned long sent = NextRequest(display_) - 1;
    XSync(display_, False);
    readUpTo_ = std::max(readUpTo_, sent);
}

// The event carries the number of the put it answers, so a late one never vouches for a later put.
void FrameBuffer::observe(const XEvent& event) {
    if (completionEvent_ >= 0 && event.type == completionEvent_) readUpTo_ = std::max(readUpTo_, event.xany.serial);
}

SurfaceView ImageFrame::acquire() {
    image_.awaitRead();
    return image_.memory();
}

void ImageFrame::present(std::span<const Rect> changed) {
    // Already there; a depth-32 window also needs its alpha opaque.
    for (const Rect& r : changed) image_.makeOpaque(r);
    image_.send(changed);
}

void ConvertedFrame::present(std::span<const Rect> changed) {
    if (changed.empty()) return;
    image_.awaitRead();  // the image is about to be written
    for (const Rect& r : changed) image_.encode(back_, r);
    image_.send(changed);
}

std::unique_ptr<FrameTarget> frameTargetFor(FrameBuffer& image) {
    if (!image.memory().empty()) return std::make_unique<ImageFrame>(image);
    return std::make_unique<ConvertedFrame>(image);
}

}  // namespace nib::x11
