#pragma once
// The fast saver screen run beside the literal reference, for the tests that hold one to the
// other tick by tick.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/sprite.hpp"
#include "reference/reference_screen.hpp"
#include "screen/saver_screen.hpp"
#include "support/screen_test_support.hpp"

namespace nib::testing {

// Every field of every nibbler that the run's course depends on.
inline void expectSameNibblers(const std::vector<Sprite>& a, const std::vector<Sprite>& b) {
    ASSERT_EQ(a.size(), b.size());
    const auto state = [](const Sprite& s) {
        return std::array<std::int32_t, 14>{s.left,      s.top,     s.Width,         s.Height,  s.nAng,
                                            s.nHor,      s.nVer,    s.curNAng,       s.curNHor, s.curNVer,
                                            s.mouthDist, s.minDist, s.currentAction, s.up};
    };
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(state(a[i]), state(b[i])) << "nibbler " << i;
}

// Ticks both `ticks` times. After each tick the frames agree, the changed rectangles copied into
// a picture of the last frame give the new one, and the nibblers agree; then `afterTick` runs.
// Stops at the first fatal failure.
template <class AfterTick>
void tickBesideLiteral(SaverScreen& fast, reference::ReferenceScreen& literal, int ticks, AfterTick afterTick) {
    Surface shown(fast.frame());
    for (int tick = 0; tick < ticks; ++tick) {
        SCOPED_TRACE(::testing::Message() << "tick " << tick);
        const std::vector<Rect>& changed = fast.animate();
        literal.animate();
        for (const Rect& r : changed) shown.copyFrom(fast.frame(), r, r.x, r.y);
        ASSERT_TRUE(fast.frame() == literal.frame()) << firstDifference(fast.frame(), literal.frame());
        ASSERT_TRUE(shown == fast.frame()) << firstDifference(shown, fast.frame());
        expectSameNibblers(fast.nibblers(), literal.nibblers());
        if (::testing::Test::HasFatalFailure()) return;
        afterTick();
    }
}

}  // namespace nib::testing
