/*
 * Checks a wl_shm format and copies a picture of it row by row into a new Surface, taking rows
 * from the bottom when yInvert, swapping red and blue for the BGR orders and masking other pixels
 * with kColorBits.
 */
#include "wayland/shm_pixels.hpp"

#include <wayland-client-protocol.h>

#include <cstring>

namespace nib::wayland {

bool readableShmFormat(std::uint32_t format) {
    switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888:
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888:
        return true;
    default:
        return false;
    }
}

std::optional<Surface> readShmPixels(const void* memory, std::int32_t width, std::int32_t height, std::int32_t stride,
                                     std::uint32_t format, bool yInvert) {
    // The stride must hold four bytes for each pixel: 100 pixels with a stride of 396 gives 99 and
    // is refused.
    if (!readableShmFormat(format) || width <= 0 || height <= 0 || stride / 4 < width) return std::nullopt;
    const bool swapRedBlue = format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
    Surface picture(width, height);
    const auto* bytes = static_cast<const unsigned char*>(memory);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t from = yInvert ? height - 1 - y : y;
        const unsigned char* source = bytes + static_cast<std::size_t>(from) * static_cast<std::size_t>(stride);
        Pixel* row = picture.row(y);
        std::memcpy(row, source, static_cast<std::size_t>(width) * sizeof(Pixel));
        for (std::int32_t x = 0; x < width; ++x) {
            const Pixel p = row[x];
            // For the BGR orders red and blue trade places and the top byte drops out.
            row[x] = swapRedBlue ? ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu) : p & kColorBits;
        }
    }
    return picture;
}

}  // namespace nib::wayland
