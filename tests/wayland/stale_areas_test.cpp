/*
 * Checks StaleAreas, which keeps, for each of two buffers shown in turn, the rectangles of the
 * frame that changed since that buffer was last shown. take hands them over once, then clears
 * them. Rectangles are clipped to the frame, and too many collapse into the whole frame.
 */
#include "wayland/stale_areas.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace nib::wayland {
namespace {

constexpr Rect kScreen{0, 0, 100, 50};

TEST(StaleAreas, TheOtherBufferTakesWhatChangedSinceItWasShown) {
    StaleAreas stale(kScreen);
    const Rect whole[] = {kScreen};
    stale.shown(0, whole);  // the first frame, whole, from buffer 0
    // Buffer 1 has never been shown, so it lacks everything buffer 0 showed.
    EXPECT_EQ(stale.take(1), std::vector<Rect>{kScreen});
    const Rect a[] = {{10, 10, 5, 5}};
    stale.shown(1, a);
    EXPECT_EQ(stale.take(0), std::vector<Rect>(std::begin(a), std::end(a)));
    EXPECT_TRUE(stale.take(0).empty());  // taken once
    // Buffer 0 shown twice in a row (the compositor let go of it at once): buffer 1 lacks both.
    const Rect b[] = {{20, 20, 4, 4}};
    const Rect c[] = {{30, 5, 2, 2}, {-5, -5, 10, 10}};
    stale.shown(0, b);
    stale.shown(0, c);
    // {-5,-5,10,10} spans -5 to 5 on each axis, of which 0 to 5 lies in the frame, giving
    // {0,0,5,5}; the rectangles keep the order they were shown in.
    EXPECT_EQ(stale.take(1), (std::vector<Rect>{{20, 20, 4, 4}, {30, 5, 2, 2}, {0, 0, 5, 5}}));  // clipped
}

TEST(StaleAreas, ManyRectanglesBecomeOneCopyOfTheWholeFrame) {
    StaleAreas stale(kScreen);
    std::vector<Rect> many;
    // One rectangle more than kMaxRectangles; the modulo keeps each inside the frame.
    for (int i = 0; i <= static_cast<int>(StaleAreas::kMaxRectangles); ++i) many.push_back({i % 100, 0, 1, 1});
    stale.shown(0, many);
    const Rect more[] = {{1, 1, 1, 1}};
    stale.shown(0, more);
    EXPECT_EQ(stale.take(1), std::vector<Rect>{kScreen});
    EXPECT_TRUE(stale.take(1).empty());
}

TEST(StaleAreas, RectanglesOutsideTheFrameAreDropped) {
    StaleAreas stale(kScreen);
    // None has any part inside the frame: one starts at the right edge x=100, one at the bottom
    // edge y=50, and one has zero width.
    const Rect outside[] = {{100, 0, 5, 5}, {0, 50, 5, 5}, {3, 3, 0, 4}};
    stale.shown(1, outside);
    EXPECT_TRUE(stale.take(0).empty());
}

}  // namespace
}  // namespace nib::wayland
