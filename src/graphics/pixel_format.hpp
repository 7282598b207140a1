#pragma once
// How an X server's TrueColor pixels are laid out, and the conversion between them and the
// core's 0x00RRGGBB surfaces. Pure arithmetic, so it is tested without a server. Depth 24 and 32
// with 8-bit channels at bits 16, 8 and 0 are the core's layout already (drawn directly); depth
// 16 (5-6-5) and 30 (10-10-10) are converted.
#include <cstdint>
#include <optional>
#include <string>

#include "graphics/surface.hpp"

namespace nib {

class PixelFormat {
public:
    // A TrueColor visual's masks with the image's bits per pixel; nothing when this program
    // cannot draw it (not 16 or 32 bits per pixel, a channel wider than 16 bits or empty).
    static std::optional<PixelFormat> trueColor(int depth, int bitsPerPixel, std::uint32_t redMask,
                                                std::uint32_t greenMask, std::uint32_t blueMask);

    // The core's surfaces are this format's memory as they stand.
    bool direct() const;
    int bitsPerPixel() const { return bitsPerPixel_; }
    // Bits of a depth-32 pixel beyond the colour channels: alpha, which must be opaque.
    std::uint32_t opaqueBits() const { return opaque_; }

    std::uint32_t encode(Pixel p) const;
    Pixel decode(std::uint32_t value) const;

    // Rows in the server's layout, in the machine's byte order.
    void encodeRow(const Pixel* from, void* to, std::int32_t count) const;
    void decodeRow(const void* from, Pixel* to, std::int32_t count) const;

    std::string describe() const;

private:
    struct Channel {
        int shift = 0;
        int bits = 0;
        std::uint32_t max() const { return (1u << bits) - 1u; }
    };
    static std::optional<Channel> channel(std::uint32_t mask);

    int depth_ = 24;
    int bitsPerPixel_ = 32;
    Channel red_{16, 8}, green_{8, 8}, blue_{0, 8};
    std::uint32_t opaque_ = 0;
};

}  // namespace nib
