/*
 * Per buffer, keeps what the other buffer's frames changed since it was shown: shown clears the
 * shown buffer's record and adds to the other's; take hands one record out and forgets it.
 */
#include "wayland/stale_areas.hpp"

namespace nib::wayland {

void StaleAreas::shown(int index, std::span<const Rect> changed) {
    const int other = 1 - index;
    stale_[index].clear();
    wholeStale_[index] = false;
    if (wholeStale_[other]) return;
    for (const Rect& r : changed) {
        const Rect inside = intersect(r, bounds_);
        if (!inside.empty()) stale_[other].push_back(inside);
    }
    // Past 256 rectangles, one whole-bounds copy replaces the list.
    if (stale_[other].size() > kMaxRectangles) {
        stale_[other].clear();
        wholeStale_[other] = true;
    }
}

std::vector<Rect> StaleAreas::take(int index) {
    std::vector<Rect> out;
    if (wholeStale_[index]) {
        out.push_back(bounds_);
    } else {
        out.swap(stale_[index]);
    }
    stale_[index].clear();
    wholeStale_[index] = false;
    return out;
}

}  // namespace nib::wayland
