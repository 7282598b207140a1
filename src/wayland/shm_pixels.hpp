#pragma once
// Pixels in a compositor's shared-memory formats, read into the saver's own layout. Pure, so that
// it is tested without a compositor.
#include <cstdint>
#include <optional>

#include "graphics/surface.hpp"

namespace nib::wayland {

// True for the wl_shm formats a photograph may come in: 8 bits per colour, either order.
bool readableShmFormat(std::uint32_t format);

// The picture in `memory` (width x height pixels of `format`, rows `stride` bytes apart, bottom
// row first when yInvert) as a surface; nothing for a format readableShmFormat refuses or a
// stride too small for the width.
std::optional<Surface> readShmPixels(const void* memory, std::int32_t width, std::int32_t height, std::int32_t stride,
                                     std::uint32_t format, bool yInvert);

}  // namespace nib::wayland
