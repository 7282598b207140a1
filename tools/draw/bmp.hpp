#pragma once
// A 24-bit BMP writer for the gallery's picture strips: the one format that both the Windows
// picture loader and GdkPixbuf read without loss.
#include <cstdint>
#include <vector>

#include "png.hpp"

namespace nibdraw {

// `pixels` are 0x00RRGGBB, rows top-down.
Bytes encodeBmp24(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels);

}  // namespace nibdraw
