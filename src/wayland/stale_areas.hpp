#pragma once
// Two buffers shown in turn, each drawn only where a frame changed: the one about to be drawn into
// lacks what changed in the frames shown from the other since it was last shown. This remembers
// those rectangles, so that only they are copied across instead of the whole frame.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "graphics/surface.hpp"

namespace nib::wayland {

class StaleAreas {
public:
    // Beyond this many rectangles the whole frame is stale: one copy instead of many small ones.
    static constexpr std::size_t kMaxRectangles = 256;

    // The first frame shown is shown whole, so that both buffers hold all of it from then on.
    explicit StaleAreas(Rect bounds) : bounds_(bounds) {}

    // Buffer `index` (0 or 1) was shown with these rectangles changed.
    void shown(int index, std::span<const Rect> changed);
    // The rectangles buffer `index` must take from the other before it is drawn into; forgotten.
    std::vector<Rect> take(int index);

private:
    Rect bounds_;
    std::array<std::vector<Rect>, 2> stale_;
    std::array<bool, 2> wholeStale_{false, false};
};

}  // namespace nib::wayland
