/*
 * Tests that check frame composition: nibbler sprites are drawn through their masks onto a copy of
 * the desktop. Each scene is built as a SaverModel with two kinds of square sprites on a patterned
 * 40 x 30 desktop. composedFast composes it with a new FrameComposer and composedLiterally with
 * reference::composeFrame, and the two must match. Some checks look at pixels for heading, frame,
 * draw order and clipping at the edges. The last test keeps one composer over 300 ticks of moves
 * and desktop eating, checking each incremental frame and the rectangles it reports.
 */
#include "screen/frame_composer.hpp"

#include <gtest/gtest.h>

#include <random>

#include "reference/reference_screen.hpp"
#include "screen/eating.hpp"
#include "screen/saver_model.hpp"
#include "support/screen_test_support.hpp"

namespace nib {
namespace {

using testing::patterned;

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

// A strip of `frames` square frames of side `side`: frame f shows a filled square of `color + f`
// inset by `inset` pixels, with its mask beneath.
Surface squareStrip(std::int32_t side, std::int32_t frames, Pixel color, std::int32_t inset) {
    // The strip is side * frames wide and twice side high. Frames lie side by side on top and
    // their masks lie below. A mask pixel is black where the frame is opaque and white where it is
    // transparent.
    Surface strip(side * frames, side * 2, kBlack);
    for (std::int32_t f = 0; f < frames; ++f) {
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                // For side 8 and inset 2, only offsets 2 to 5 on each axis are opaque.
                const bool opaque = x >= inset && x < side - inset && y >= inset && y < side - inset;
                strip.set(f * side + x, y, opaque ? color + static_cast<Pixel>(f) : kBlack);
                strip.set(f * side + x, side + y, opaque ? kBlack : kWhite);
            }
        }
    }
    return strip;
}

// k.image is one strip in the base colour. k.strips holds one strip per heading, each offset by
// 0x100 per heading. So kind 0 at heading 2, frame 1 paints 0xC00000 + 0x200 + 1.
NibblerKind squareKind(std::int32_t side, std::int32_t frames, Pixel color, std::int32_t inset, std::int32_t headings) {
    NibblerKind k;
    k.image = squareStrip(side, frames, color, inset);
    k.frames = static_cast<std::int16_t>(frames);
    k.frameWidth = static_cast<std::int16_t>(side);
    k.frameHeight = static_cast<std::int16_t>(side);
    for (std::int32_t a = 0; a < headings; ++a) {
        // Each heading its own colours, so a wrong heading shows.
        k.strips.push_back(squareStrip(side, frames, color + static_cast<Pixel>(0x100 * a), inset));
    }
    return k;
}

// Size comes from the kind's frame size, nAng from its number of heading strips and nHor from its
// frame count.
Sprite placed(std::int16_t left, std::int16_t top, const NibblerKind& kind, std::int16_t heading = 0,
              std::int16_t column = 0) {
    Sprite s;
    s.left = left;
    s.top = top;
    s.Width = kind.frameWidth;
    s.Height = kind.frameHeight;
    s.nAng = static_cast<std::int16_t>(kind.strips.size());
    s.nHor = kind.frames;
    s.curNAng = heading;
    s.curNHor = column;
    return s;
}

// A model with two kinds (kind 0: 8 x 8 red squares, kind 1: 6 x 6 green ones) on a 40 x 30 desktop.
SaverModel twoKinds() {
    SaverModel m;
    m.width = 40;
    m.height = 30;
    m.headings = 4;
    m.kinds.push_back(squareKind(8, 2, 0xC00000, 2, 4));
    m.kinds.push_back(squareKind(6, 3, 0x00C000, 1, 4));
    m.desktop = patterned(40, 30);
    return m;
}

// Appends the nibbler and its kind, then rebuilds each kind's first and last nibbler index from
// scratch. A kindLast below kindFirst marks a kind not yet seen. For kinds [0, 0, 1], kindFirst
// becomes {0, 2} and kindLast {1, 2}.
void addNibbler(SaverModel& m, std::int16_t kind, Sprite s) {
    m.nibblers.push_back(s);
    m.kindOf.push_back(kind);
    m.stripKindOf.push_back(kind);
    m.division.kindFirst.assign(m.kinds.size(), 0);
    m.division.kindLast.assign(m.kinds.size(), -1);
    for (std::size_t j = 0; j < m.kindOf.size(); ++j) {
        const auto k = static_cast<std::size_t>(m.kindOf[j]);
        if (m.division.kindLast[k] < m.division.kindFirst[k]) m.division.kindFirst[k] = static_cast<std::int16_t>(j);
        m.division.kindLast[k] = static_cast<std::int16_t>(j);
    }
}

Surface composedFast(const SaverModel& m) {
    // The back buffer starts as the desktop, and the composer is new, so this is a full
    // composition of the model.
    Surface back = m.desktop;
    FrameComposer composer(m.width, m.height, m.nibblers.size());
    composer.compose(m.desktop, back, m.nibblers, m.kindOf, NibblerSheets(m.kinds));
    return back;
}

Surface composedLiterally(const SaverModel& m) {
    Surface back = m.desktop;
    reference::composeFrame(m, back);
    return back;
}

TEST(Composition, WithNoNibblerNearTheScreenShowsTheDesktop) {
    SaverModel m = twoKinds();
    addNibbler(m, 0, placed(-8, 5, m.kinds[0]));   // just outside the left edge
    addNibbler(m, 1, placed(10, 30, m.kinds[1]));  // just below the bottom
    EXPECT_EQ(composedFast(m), m.desktop);
    EXPECT_EQ(composedLiterally(m), m.desktop);
}

TEST(Composition, DrawsEachNibblerThroughItsMaskWithItsHeadingAndFrame) {
    SaverModel m = twoKinds();
    addNibbler(m, 0, placed(4, 4, m.kinds[0], 2, 1));
    const Surface frame = composedFast(m);
    EXPECT_EQ(frame, composedLiterally(m));
    // The square at (4, 4) with inset 2 is opaque from 6 to 9 on both axes. That makes (5, 5) and
    // (10, 10) show the desktop.
    EXPECT_EQ(frame.get(6, 6), 0xC00000u + 0x200 + 1);  // heading 2, frame 1
    EXPECT_EQ(frame.get(9, 9), 0xC00000u + 0x200 + 1);
    EXPECT_EQ(frame.get(5, 5), m.desktop.get(5, 5));  // transparent inset
    EXPECT_EQ(frame.get(10, 10), m.desktop.get(10, 10));
}

TEST(Composition, OverlappingNibblersAreDrawnInIndexOrderTheHigherOnTop) {
    SaverModel m = twoKinds();
    addNibbler(m, 0, placed(10, 10, m.kinds[0]));
    addNibbler(m, 0, placed(13, 10, m.kinds[0], 1));
    addNibbler(m, 1, placed(14, 12, m.kinds[1]));
    const Surface frame = composedFast(m);
    EXPECT_EQ(frame, composedLiterally(m));
    EXPECT_EQ(frame.get(12, 13), 0xC00000u);          // only nibbler 0
    EXPECT_EQ(frame.get(15, 12), 0xC00000u + 0x100);  // nibbler 1 over nibbler 0
    EXPECT_EQ(frame.get(16, 14), 0x00C000u);          // nibbler 2 (the later kind) over both
}

TEST(Composition, NibblersPartlyOffTheEdgesShowOnlyTheirVisiblePartAndNothingWraps) {
    SaverModel m = twoKinds();
    addNibbler(m, 0, placed(-5, -4, m.kinds[0]));  // top-left corner
    addNibbler(m, 0, placed(36, 25, m.kinds[0]));  // bottom-right corner
    addNibbler(m, 1, placed(-3, 12, m.kinds[1]));  // left edge
    const Surface frame = composedFast(m);
    EXPECT_EQ(frame, composedLiterally(m));
    EXPECT_EQ(frame.get(0, 0), 0xC00000u);            // cell pixel (5, 4)
    EXPECT_EQ(frame.get(1, 1), m.desktop.get(1, 1));  // cell pixel (6, 5) is the inset
    EXPECT_EQ(frame.get(39, 29), 0xC00000u);
    EXPECT_EQ(frame.get(0, 13), 0x00C000u);
    // Nothing of them reaches the opposite edges.
    for (std::int32_t y = 0; y < 30; ++y) EXPECT_EQ(frame.get(39, y), y >= 27 ? 0xC00000u : m.desktop.get(39, y)) << y;
}

TEST(Composition, AStripTooSmallForItsFramesIsCutOffLikeTheBlits) {
    SaverModel m = twoKinds();
    // Two 8 x 8 frames claimed, but the picture is 12 wide and 15 high: the second frame is cut
    // off at the right, and the mask's last row is missing, so there only the frame is ORed.
    NibblerKind& k = m.kinds[0];
    // Only the per-heading strips are cut to 12 x 15. These are what the nibblers below are drawn
    // from.
    for (Surface& strip : k.strips) {
        Surface cut(12, 15);
        cut.copyFrom(strip, {0, 0, 12, 15}, 0, 0);
        strip = cut;
    }
    // Column 1 selects the second frame, which lies partly beyond the cut-off right side.
    addNibbler(m, 0, placed(2, 2, k, 0, 1));
    addNibbler(m, 0, placed(20, 10, k, 3, 0));
    EXPECT_EQ(composedFast(m), composedLiterally(m));
}

TEST(Composition, IncrementalFramesEqualFullCompositionAndTheReportedRectanglesCoverEveryChange) {
    std::mt19937 rng(99);
    SaverModel m = twoKinds();
    m.width = 200;
    m.height = 90;
    m.desktop = patterned(200, 90, 4);
    // back persists across ticks and is never reset, so each compose must bring it up to date from
    // the last frame.
    Surface back = m.desktop;
    // There are 40 nibblers, the first 25 of kind 0 and the rest of kind 1. Their positions run
    // from -10 to 209 and -10 to 99, so some hang off each edge.
    for (int i = 0; i < 40; ++i) {
        const auto kind = static_cast<std::int16_t>(i < 25 ? 0 : 1);  // kinds hold consecutive indices
        addNibbler(m, kind,
                   placed(static_cast<std::int16_t>(rng() % 220) - 10, static_cast<std::int16_t>(rng() % 110) - 10,
                          m.kinds[static_cast<std::size_t>(kind)]));
    }
    const NibblerSheets sheets(m.kinds);
    // One composer is used for every tick, so each compose works from what it knows of the
    // previous frame.
    FrameComposer composer(m.width, m.height, m.nibblers.size());
    Surface shown = back;  // what a shell shows, updated only inside the reported rectangles
    const Surface layer = patterned(200, 90, 77);
    for (int tick = 0; tick < 300; ++tick) {
        SCOPED_TRACE(tick);
        // Per tick, half the nibblers move up to 4 pixels on each axis. Two in ten take a new
        // heading from 0 to 3, one in ten a new frame column, and the rest stay put.
        for (Sprite& n : m.nibblers) {
            const auto roll = rng() % 10;
            if (roll < 5) {
                n.left = static_cast<std::int16_t>(n.left + static_cast<int>(rng() % 9) - 4);
                n.top = static_cast<std::int16_t>(n.top + static_cast<int>(rng() % 9) - 4);
            } else if (roll < 7) {
                n.curNAng = static_cast<std::int16_t>(rng() % 4);
            } else if (roll < 8) {
                n.curNHor = static_cast<std::int16_t>(rng() % static_cast<unsigned>(n.nHor));
            }
        }
        for (int e = 0; e < 3; ++e) {
            // Mode is 0 (eat to colour) or 1 (copy from layer). The box eatDisc returns tells the
            // composer which desktop area changed, with radii from 0 to 8.
            const EatTarget target{static_cast<std::int16_t>(rng() % 2), 0x123456, &layer};
            composer.desktopChanged(eatDisc(m.desktop, target, static_cast<std::int32_t>(rng() % 220) - 10,
                                            static_cast<std::int32_t>(rng() % 110) - 10,
                                            static_cast<std::int32_t>(rng() % 9)));
        }
        const std::vector<Rect>& changed = composer.compose(m.desktop, back, m.nibblers, m.kindOf, sheets);
        // Each rectangle must be non-empty, lie inside the screen and share no pixel with any
        // later one. Copying only these into shown must then reproduce back, which proves they
        // cover every changed pixel.
        for (std::size_t a = 0; a < changed.size(); ++a) {
            ASSERT_FALSE(changed[a].empty());
            ASSERT_EQ(intersect(changed[a], {0, 0, m.width, m.height}), changed[a]);
            for (std::size_t b = a + 1; b < changed.size(); ++b) ASSERT_TRUE(intersect(changed[a], changed[b]).empty());
            shown.copyFrom(back, changed[a], changed[a].x, changed[a].y);
        }
        const Surface literal = composedLiterally(m);
        // The incremental result must equal a full literal composition of the current model and
        // desktop. firstDifference reports where they part.
        ASSERT_TRUE(back == literal) << testing::firstDifference(back, literal);
        ASSERT_TRUE(shown == back) << testing::firstDifference(shown, back);
    }
}

}  // namespace
}  // namespace nib
