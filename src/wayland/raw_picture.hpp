#pragma once
// A picture handed over as raw pixel rows, as KWin's ScreenShot2 writes one into a pipe: its
// width, height, bytes per row and layout (a QImage format number) come beside it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "graphics/surface.hpp"

namespace nib::wayland {

// The layouts of QImage::Format that a screenshot comes in.
enum class RawFormat : std::uint32_t {
    rgb32 = 4,   // 0xffRRGGBB in a native 32-bit word
    argb32 = 5,  // 0xAARRGGBB
    argb32Premultiplied = 6,
    rgb888 = 13,    // bytes R, G, B
    rgbx8888 = 16,  // bytes R, G, B, X
    rgba8888 = 17,  // bytes R, G, B, A
    rgba8888Premultiplied = 18,
    bgr888 = 29,  // bytes B, G, R
};

struct RawPicture {
    std::optional<Surface> picture;
    std::string problem;  // why there is none; empty when there is one
};

// The pixels of `bytes` as a Surface (alpha dropped: a desktop is opaque). No picture for a layout
// not listed above, sizes that are not positive, rows shorter than the width needs, or fewer
// bytes than height rows of `stride`.
RawPicture readRawPicture(std::span<const std::uint8_t> bytes, std::int64_t width, std::int64_t height,
                          std::int64_t stride, std::uint32_t format);

}  // namespace nib::wayland
