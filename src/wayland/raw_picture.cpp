/*
 * Turns raw pixel rows in one of the listed layouts into a Surface, after checking the layout, the
 * size, the stride and the byte count against each other. It returns either the picture or a
 * one-line reason why there is none.
 */
#include "wayland/raw_picture.hpp"

#include <cstring>

namespace nib::wayland {
namespace {

// Bytes per pixel of a layout we read; 0 for one we do not.
int bytesPerPixel(std::uint32_t format) {
    // Any value outside the enum also gives 0, since the switch has no default.
    switch (static_cast<RawFormat>(format)) {
    case RawFormat::rgb32:
    case RawFormat::argb32:
    case RawFormat::argb32Premultiplied:
    case RawFormat::rgbx8888:
    case RawFormat::rgba8888:
    case RawFormat::rgba8888Premultiplied:
        return 4;
    case RawFormat::rgb888:
    case RawFormat::bgr888:
        return 3;
    }
    return 0;
}

Pixel rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return static_cast<Pixel>((r << 16) | (g << 8) | b); }

}  // namespace

RawPicture readRawPicture(std::span<const std::uint8_t> bytes, std::int64_t width, std::int64_t height,
                          std::int64_t stride, std::uint32_t format) {
    const int size = bytesPerPixel(format);
    if (size == 0) {
        return {std::nullopt,
                "a picture in a layout this program does not read (QImage format " + std::to_string(format) + ")"};
    }
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        return {std::nullopt, "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels"};
    }
    // width * size cannot overflow: both are in 64 bits, and width is at most 32767 here.
    if (stride < width * size) {
        return {std::nullopt, "rows of " + std::to_string(stride) + " bytes for " + std::to_string(width) + " pixels"};
    }
    // The last row need not be padded to the stride.
    const std::int64_t needed = stride * (height - 1) + width * size;
    if (static_cast<std::int64_t>(bytes.size()) < needed) {
        return {std::nullopt,
                std::to_string(bytes.size()) + " bytes where " + std::to_string(needed) + " were announced"};
    }
    // The casts keep the values, since width and height were checked to lie within 1 to 32767.
    Surface picture(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const auto kind = static_cast<RawFormat>(format);
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        const std::uint8_t* in = bytes.data() + stride * y;
        Pixel* out = picture.row(y);
        for (std::int32_t x = 0; x < picture.width(); ++x, in += size) {
            switch (kind) {
            case RawFormat::rgb32:
            case RawFormat::argb32:
            case RawFormat::argb32Premultiplied: {
                std::uint32_t word = 0;
                // memcpy reads the word in the machine's byte order, the native word the header
                // describes, without an unaligned load.
                std::memcpy(&word, in, 4);
                out[x] = word & kColorBits;
                break;
            }
            case RawFormat::bgr888:
                out[x] = rgb(in[2], in[1], in[0]);
                break;
            // The default covers rgb888 and the three byte-wise 32-bit layouts, whose first three
            // bytes are R, G, B; a fourth byte is stepped over by size.
            default:
                out[x] = rgb(in[0], in[1], in[2]);
                break;
            }
        }
    }
    return {std::move(picture), {}};
}

}  // namespace nib::wayland
