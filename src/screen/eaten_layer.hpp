#pragma once
// What eating reveals: the eat colour, and in image mode the eaten layer, a screen-sized picture
// made once at start-up from the chosen image (centred, stretched or tiled on the eat colour).
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_exists.hpp"
#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"
#include "settings/settings.hpp"

namespace nib {

inline constexpr std::int16_t kEatToColor = 0;
inline constexpr std::int16_t kEatToImage = 1;

inline constexpr std::int16_t kImageCentre = 0;
inline constexpr std::int16_t kImageStretch = 1;
inline constexpr std::int16_t kImageTile = 2;

struct EatenLayer {
    std::int16_t eatMode = kEatToColor;  // for this run: 0 when the image is missing or unusable
    Pixel eatColor = 0;
    Surface layer;        // image mode only; empty otherwise
    std::string problem;  // why image mode fell back to the colour; empty otherwise
};

// backgroundColor (converted from the settings' colour value) when colorMode is not 0, else the
// system's desktop colour.
Pixel eatColorFor(const Settings& settings, Pixel desktopColor);

// Where the copies of a w x h image go on a W x H canvas for an imageMode: one rectangle per copy
// (of the image's own size, except the single screen-sized one of the stretch mode). Centred:
// the top-left corner at the floor of each half difference, negative when the image is larger.
// Tiled: rows 0 to floor(H / h) and columns 0 to floor(W / w), from the top-left corner; copies
// are cut off by the canvas's edge. Any other mode, or an image without pixels: no copy.
std::vector<Rect> imagePlacements(std::int16_t imageMode, std::int32_t canvasWidth, std::int32_t canvasHeight,
                                  std::int32_t imageWidth, std::int32_t imageHeight);

// The eat colour and, when eatMode is 1 and the image loads, the eaten layer: a width x height
// canvas of the eat colour with the image drawn on it by imageMode (stretching is nearest
// neighbour). An empty name, a missing file (or a folder, a pipe), a file that does not decode, a
// picture beyond kAnyPictureLimits or without pixels all make this run eat to the colour
// (eatMode 0), `problem` saying why; the settings are not touched.
EatenLayer prepareEatenLayer(const Settings& settings, std::int32_t width, std::int32_t height,
                             const PictureLoader& pictures, const FileExists& fileExists, Pixel desktopColor);

}  // namespace nib
