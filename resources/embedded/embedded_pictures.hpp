#pragma once
// Written by tools/draw (nibblers-draw); do not edit.
#include <cstdint>

namespace nib::embedded {

// The built-in nibbler: four 48 x 48 frames on black, their masks beneath; 0x00RRGGBB, rows top-down.
inline constexpr int kNibblerWidth = 192;
inline constexpr int kNibblerHeight = 96;
extern const std::uint32_t kNibblerPixels[18432];

// The preview picture: palette indices, rows top-down; entry i of the palette is grey i.
inline constexpr int kPreviewWidth = 64;
inline constexpr int kPreviewHeight = 64;
inline constexpr int kPreviewTransparentIndex = 255;
extern const std::uint8_t kPreviewIndices[4096];

}  // namespace nib::embedded
