#pragma once
// Making a nibbler kind from drawings with transparency: the frames are turned so that the
// creature faces up, placed in square frames whose rotation disc holds it, optionally scaled, and
// laid out as the strip the saver reads (frames on black above their masks), with the two
// distances of its nibbler file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/rgba_picture.hpp"
#include "graphics/surface.hpp"
#include "kinds/kinds.hpp"

namespace nib {

// The frame sizes --size accepts: below 4 the disc holds a single pixel.
inline constexpr std::int32_t kMinMadeFrame = 4;
inline constexpr std::int32_t kMaxMadeFrame = kMaxStripSide / 2;
// The drawings a kind is made from, all frames together: 256 MB once decoded.
inline constexpr std::int64_t kMaxMakerPixels = std::int64_t{64} * 1024 * 1024;

struct KindRecipe {
    double facing = 0;                      // the way the drawn creature faces: degrees clockwise from up
    std::int32_t alphaThreshold = 128;      // a pixel is opaque from this alpha on (1 .. 255)
    std::int32_t size = 0;                  // the frames' side; 0 keeps the drawing's scale
    std::optional<std::int32_t> mouthDist;  // else the front of the opaque extent
    std::optional<std::int32_t> minDist;    // else the radius of the disc that holds it
};

struct MadeKind {
    Surface strip;  // frames on black, masks beneath
    StripLayout layout;
    std::int16_t mouthDist = 0;
    std::int16_t minDist = 0;
    std::string problem;  // why no kind was made; empty when one was

    bool ok() const { return problem.empty(); }
};

// Makes a kind from frames of one size, played in the order given.
//
// The opaque extent over all frames is centred (the pixel the rotation turns about lies at its
// middle) in the smallest square frame whose disc (radius half the frame minus one) holds every
// opaque pixel. Drawings that already are such square frames, as small, keep their own place:
// a kind's frames give that kind back. With a size, the frames are scaled about that centre until
// the creature fits the disc of a frame of that side. Pixels whose alpha reaches the threshold
// are opaque: their colour in the frame, black in the mask; the rest is black in the frame and
// white in the mask.
MadeKind makeKind(const std::vector<RgbaPicture>& frames, const KindRecipe& recipe);

// The drawing turned so that a creature facing `facing` degrees clockwise from up faces up:
// quarter turns move pixels exactly, other angles are sampled 4 x 4 per pixel.
RgbaPicture turnToFaceUp(const RgbaPicture& picture, double facing);

// "up", "right", "down", "left" or a number of degrees clockwise from up; nothing otherwise.
std::optional<double> parseFacing(std::string_view text);

// The nibbler file of a made kind: its picture's name and the two distances.
std::string nibblerFileText(const std::string& imageName, std::int16_t mouthDist, std::int16_t minDist);

// An uncompressed 24-bit BMP of the surface: the one picture format every system reads exactly.
std::string encodeBmp(const Surface& picture);

}  // namespace nib
