#pragma once
// The block structure of a GIF file, walked without decoding any pixel: its logical screen and,
// per image (the frames of an animation), where it lies and how it is disposed of. A platform
// decoder hands out an animation's frames by time, and one that loops forever never says where
// the loop ends; some give no reliable disposal either. The file says.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nib {

struct GifImage {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // From the graphic control extension before the image: 0 or 1 leave it, 2 clears its
    // rectangle to transparent, 3 puts back what was there before it.
    std::int32_t disposal = 0;
};

struct GifLayout {
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::vector<GifImage> images;
};

// The layout of a GIF file's bytes, up to the trailer or to where the bytes end or stop making
// sense (an image cut short counts); nothing when the bytes are not a GIF.
std::optional<GifLayout> gifLayout(std::string_view bytes);

// Why a layout's images cannot be composed as an animation: one that has no pixels or reaches
// beyond the logical screen (some decoders then write beyond their memory). Empty when every
// image lies within the screen.
std::string misplacedImage(const GifLayout& layout);

// The number of images, as gifLayout finds them.
std::optional<std::int32_t> gifImageCount(std::string_view bytes);

}  // namespace nib
