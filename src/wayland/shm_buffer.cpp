/*
 * Makes one wl_buffer over its own memfd: the constructor checks the size, makes and sizes the
 * memfd, maps it for reading and writing, hands it to a pool that is dropped once the buffer
 * exists, and closes the descriptor; the mapping stays until the destructor unmaps it. The release
 * event clears busy_, which setBusy raises at attach.
 */
#include "wayland/shm_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace nib::wayland {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("Wayland: " + what + " (" + std::strerror(errno) + ")");
}

// The data is the buffer's busy_ flag: the compositor's release lets the buffer be drawn into
// again.
const wl_buffer_listener kBufferListener = {
    .release = [](void* data, wl_buffer*) { *static_cast<bool*>(data) = false; },
};

}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height, std::int32_t stride, std::uint32_t format)
    : width_(width), height_(height), stride_(stride) {
    const auto bytes = static_cast<long long>(stride) * height;
    // Four bytes a pixel at least, and a size that fits the pool's 32-bit length: 1920 x 1080 with
    // a stride of 7680 makes 8294400 bytes.
    if (width <= 0 || height <= 0 || stride < width * 4LL || bytes > std::numeric_limits<std::int32_t>::max()) {
        throw std::runtime_error("Wayland: no shared-memory buffer of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels can be made");
    }
    size_ = static_cast<std::size_t>(bytes);
    const int fd = memfd_create("nibblers", MFD_CLOEXEC);
    if (fd < 0) fail("no shared memory for a buffer");
    if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
        close(fd);
        fail("no shared memory of " + std::to_string(size_) + " bytes");
    }
    memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        memory_ = nullptr;
        close(fd);
        fail("the shared memory cannot be mapped");
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory; the pool is not needed again
    close(fd);
    wl_buffer_add_listener(buffer_, &kBufferListener, &busy_);
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (memory_) munmap(memory_, size_);
}

SurfaceView ShmBuffer::pixels() const { return {static_cast<Pixel*>(memory_), width_, height_, stride_ / 4}; }

}  // namespace nib::wayland
