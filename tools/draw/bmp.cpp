/*
 * Writes an uncompressed 24-bit BMP. It emits a 14-byte file header and a 40-byte info header,
 * then the pixel rows bottom-up in BGR order, each row zero-padded to a multiple of 4 bytes.
 */
#include "bmp.hpp"

namespace nibdraw {
namespace {

// Little-endian, as BMP headers require.
void put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

Bytes encodeBmp24(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels) {
    constexpr std::uint32_t kHeaders = 14 + 40;
    // Rounds the row bytes up to a multiple of 4. For example, width 5 gives 15 bytes, padded to
    // 16.
    const auto stride = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + imageSize);
    put32(out, 0);
    put32(out, kHeaders);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, imageSize);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            // The low byte of 0x00RRGGBB is blue, so the bytes go out as B, G, R.
            out.insert(out.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p >> 16)});
        }
        // Fills the row's padding bytes with zeros.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

}  // namespace nibdraw
