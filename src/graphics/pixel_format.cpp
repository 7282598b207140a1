/*
 * Converts between the core's 0x00RRGGBB pixels and a TrueColor layout given by three channel
 * masks. trueColor checks the masks once and keeps each channel as a shift and a width, plus the
 * extra bits to set. encode and decode then scale each 8-bit channel to and from that width with
 * rounding. The row functions pick 16- or 32-bit storage and take a plain masked copy when the
 * layout is the core's own.
 */
#include "graphics/pixel_format.hpp"

#include <bit>

namespace nib {

// A mask is accepted only as one unbroken run. For 0xF800 the shift is 11 and the width 5, and
// 0xF800 >> 11 == 0x1F == (1 << 5) - 1; 0xF00F fails, since 0xF00F != 0xFF. Capping the width at
// 16 also keeps 1u << bits from shifting by 32.
std::optional<PixelFormat::Channel> PixelFormat::channel(std::uint32_t mask) {
    if (mask == 0) return std::nullopt;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // One unbroken run of at most 16 bits.
    if (bits > 16 || (mask >> shift) != (1u << bits) - 1u) return std::nullopt;
    return Channel{shift, bits};
}

std::optional<PixelFormat> PixelFormat::trueColor(int depth, int bitsPerPixel, std::uint32_t redMask,
                                                  std::uint32_t greenMask, std::uint32_t blueMask) {
    if (bitsPerPixel != 16 && bitsPerPixel != 32) return std::nullopt;
    if (depth < 1 || depth > bitsPerPixel) return std::nullopt;
    const auto red = channel(redMask), green = channel(greenMask), blue = channel(blueMask);
    // Overlapping masks are refused, so each pixel bit belongs to at most one channel.
    if (!red || !green || !blue || (redMask & greenMask) || (redMask & blueMask) || (greenMask & blueMask)) {
        return std::nullopt;
    }
    // Depth 32 is handled apart because 1u << 32 is undefined.
    const std::uint32_t depthMask = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1u;
    const std::uint32_t color = redMask | greenMask | blueMask;
    if ((color & ~depthMask) != 0) return std::nullopt;
    PixelFormat f;
    f.depth_ = depth;
    f.bitsPerPixel_ = bitsPerPixel;
    f.red_ = *red;
    f.green_ = *green;
    f.blue_ = *blue;
    // The bits inside the depth but in no channel are set by encode. At depth 32 with 8-bit
    // channels that is 0xFF000000; at depth 24 it is 0.
    f.opaque_ = depthMask & ~color;
    return f;
}

bool PixelFormat::direct() const {
    return bitsPerPixel_ == 32 && red_.shift == 16 && red_.bits == 8 && green_.shift == 8 && green_.bits == 8 &&
           blue_.shift == 0 && blue_.bits == 8;
}

// Rounds to the nearest step. In a 5-bit channel, 255 gives (255*31+127)/255 = 31 and 128 gives
// (3968+127)/255 = 16.
std::uint32_t PixelFormat::encode(Pixel p) const {
    const auto scale = [](std::uint32_t value8, const Channel& c) {
        return ((value8 * c.max() + 127u) / 255u) << c.shift;
    };
    return scale((p >> 16) & 0xFFu, red_) | scale((p >> 8) & 0xFFu, green_) | scale(p & 0xFFu, blue_) | opaque_;
}

// Stretches back to 0-255 with rounding and drops the opaque bits. The value 16 in a 5-bit channel
// gives (16*255+15)/31 = 132.
Pixel PixelFormat::decode(std::uint32_t value) const {
    const auto scale = [value](const Channel& c) {
        const std::uint32_t v = (value >> c.shift) & c.max();
        return (v * 255u + c.max() / 2u) / c.max();
    };
    return (scale(red_) << 16) | (scale(green_) << 8) | scale(blue_);
}

void PixelFormat::encodeRow(const Pixel* from, void* to, std::int32_t count) const {
    if (bitsPerPixel_ == 32) {
        auto* out = static_cast<std::uint32_t*>(to);
        for (std::int32_t i = 0; i < count; ++i) out[i] = encode(from[i]);
    } else {
        auto* out = static_cast<std::uint16_t*>(to);
        // At 16 bits per pixel the depth is at most 16, so every channel bit and opaque bit lies
        // below bit 16 and the cast keeps them all.
        for (std::int32_t i = 0; i < count; ++i) out[i] = static_cast<std::uint16_t>(encode(from[i]));
    }
}

void PixelFormat::decodeRow(const void* from, Pixel* to, std::int32_t count) const {
    if (direct()) {
        const auto* in = static_cast<const std::uint32_t*>(from);
        // In the core's own layout only the top byte differs, so it is masked off instead of
        // decoding each channel.
        for (std::int32_t i = 0; i < count; ++i) to[i] = in[i] & 0x00FFFFFFu;
    } else if (bitsPerPixel_ == 32) {
        const auto* in = static_cast<const std::uint32_t*>(from);
        for (std::int32_t i = 0; i < count; ++i) to[i] = decode(in[i]);
    } else {
        const auto* in = static_cast<const std::uint16_t*>(from);
        for (std::int32_t i = 0; i < count; ++i) to[i] = decode(in[i]);
    }
}

std::string PixelFormat::describe() const {
    return "depth " + std::to_string(depth_) + ", " + std::to_string(bitsPerPixel_) + " bits per pixel, red " +
           std::to_string(red_.bits) + " bits at " + std::to_string(red_.shift) + ", green " +
           std::to_string(green_.bits) + " at " + std::to_string(green_.shift) + ", blue " +
           std::to_string(blue_.bits) + " at " + std::to_string(blue_.shift);
}

}  // namespace nib
