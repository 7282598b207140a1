#pragma once
// A kind's strip turned to every heading, once at start-up: the frames the tick copies from.
#include <cstdint>
#include <vector>

#include "graphics/surface.hpp"
#include "kinds/kinds.hpp"

namespace nib {

// The whole strip turned to each heading a (counter-clockwise on screen by a x 360 / numberOfAngles
// degrees), frames and masks alike, each of the image's size. Only the disc of radius
// (frameWidth / 2, rounded) - 1 around each frame's centre is used; outside it the frame is black
// and the mask white. A sampled pixel outside its own frame's cell (one column past an odd-width
// frame, or beyond a frame that is not square) reads as transparent. No headings for
// numberOfAngles < 1.
std::vector<Surface> rotateStrips(const NibblerKind& kind, std::int16_t numberOfAngles);
std::vector<Surface> rotateStrips(const Surface& image, const StripLayout& layout, std::int16_t numberOfAngles);

// The same rotation for several kinds in turn. Which source pixel each rotated pixel shows
// depends only on the frame size, the strip's width and the heading, so a kind whose strip has
// the layout of the kind before it reuses that kind's sampling instead of working it out again.
class StripRotator {
public:
    std::vector<Surface> rotate(const NibblerKind& kind, std::int16_t numberOfAngles);
    std::vector<Surface> rotate(const Surface& image, const StripLayout& layout, std::int16_t numberOfAngles);

    // A rotated frame pixel that lies inside its frame's cell, as offsets into the strip
    // relative to the frame's left edge: to = y * stripWidth + x, from = sy * stripWidth + sx.
    struct Sample {
        std::int32_t to;
        std::int32_t from;
    };

private:
    void prepare(std::int32_t w, std::int32_t h, std::int32_t stripWidth, std::int16_t numberOfAngles);

    // The sampling prepared last: for these sizes, heading a's samples are
    // samples_[first_[a] .. first_[a + 1]).
    std::int32_t frameWidth_ = 0;
    std::int32_t frameHeight_ = 0;
    std::int32_t stripWidth_ = 0;
    std::int16_t headings_ = 0;
    std::vector<Sample> samples_;
    std::vector<std::size_t> first_;
};

}  // namespace nib
