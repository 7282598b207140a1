#pragma once
// A small PNG writer (our own deflate: LZ77 with the fixed Huffman codes) for the drawing tools.
#include <cstdint>
#include <string>
#include <vector>

namespace nibdraw {

using Bytes = std::vector<std::uint8_t>;

// zlib stream of `data`.
Bytes zlibCompress(const Bytes& data);

// 8-bit RGBA, rows top-down, 4 bytes per pixel.
Bytes encodePngRgba(std::int32_t width, std::int32_t height, const Bytes& rgba);
// 8-bit palette indices; `palette` holds r, g, b per entry; entries listed in `alpha` get that
// alpha (tRNS), the rest are opaque.
Bytes encodePngIndexed(std::int32_t width, std::int32_t height, const Bytes& indices, const Bytes& palette,
                       const Bytes& alpha);

void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, const std::string& text);

}  // namespace nibdraw
