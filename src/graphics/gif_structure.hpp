#pragma once
// The block structure of a GIF file, walked without decoding any pixel: how many images (the
// frames of an animation) it holds. A platform decoder hands out an animation's frames by time,
// and one that loops forever never says where the loop ends; the file says.
#include <cstdint>
#include <optional>
#include <string_view>

namespace nib {

// The number of images in a GIF file's bytes, up to the trailer or to where the bytes end or
// stop making sense (an image cut short counts); nothing when the bytes are not a GIF.
std::optional<std::int32_t> gifImageCount(std::string_view bytes);

}  // namespace nib
