#include <gtest/gtest.h>

#include <cstdint>

#include "settings/settings.hpp"
#include "graphics/builtin_pictures.hpp"
#include "reference/literal_rotation.hpp"
#include "support/kind_test_support.hpp"
#include "kinds/kinds.hpp"
#include "kinds/rotation.hpp"
#include "support/path_separator.hpp"

namespace nib {
namespace {

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

bool insideDisc(std::int32_t x, std::int32_t y, std::int32_t hw, std::int32_t hh) {
    const double dx = x - hw;
    const double dy = y - hh;
    return std::sqrt(dx * dx + dy * dy) <= hw - 1;
}

// Frames of random colours with random masks; deterministic.
Surface noiseStrip(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    Surface s(width, height);
    std::uint32_t state = seed * 2654435761u + 1;
    const std::int32_t half = (height + 1) / 2;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            s.set(x, y, y < half ? (state >> 8) : ((state >> 31) ? kWhite : kBlack));
        }
    }
    return s;
}

NibblerKind kindOf(Surface image) {
    NibblerKind kind;
    const auto layout = stripLayout(image.width(), image.height());
    kind.frames = layout->frames;
    kind.frameWidth = layout->frameWidth;
    kind.frameHeight = layout->frameHeight;
    kind.image = std::move(image);
    return kind;
}

TEST(RotatedStrips, NineBuiltInNibblersWithSixteenHeadingsBuildSixteenStrips) {
    Settings settings;  // 9 nibblers, 16 headings, only the built-in kind
    const PopulationDivision division = dividePopulation(settings.numberOfNibblers, {settings.nibblerKinds[0].ratio});
    EXPECT_EQ(division.kindFirst[0], 0);
    EXPECT_EQ(division.kindLast[0], 8);
    const testing::BmpLoader loader;
    const NibblerKind kind =
        loadNibblerKind(settings.nibblerKinds[0].file, loader, testing::existsOnDisk, testing::kPathSeparator);
    EXPECT_EQ(kind.layout(), (StripLayout{4, 48, 48}));
    EXPECT_EQ(kind.mouthDist, 20);
    EXPECT_EQ(kind.minDist, 25);
    const auto strips = rotateStrips(kind, settings.numberOfAngles);
    ASSERT_EQ(strips.size(), 16u);
    for (const Surface& strip : strips) {
        EXPECT_EQ(strip.width(), 192);
        EXPECT_EQ(strip.height(), 96);
    }
}

TEST(RotatedStrips, HeadingZeroReproducesTheFramesInsideTheDisc) {
    const Surface image = builtinNibbler();
    const auto strips = rotateStrips(kindOf(image), 16);
    const Surface& strip = strips[0];
    for (std::int32_t f = 0; f < 4; ++f) {
        for (std::int32_t y = 0; y < 48; ++y) {
            for (std::int32_t x = 0; x < 48; ++x) {
                const std::int32_t px = f * 48 + x;
                if (insideDisc(x, y, 24, 24)) {
                    ASSERT_EQ(strip.get(px, y), image.get(px, y)) << f << ": " << x << "," << y;
                    ASSERT_EQ(strip.get(px, 48 + y), image.get(px, 48 + y)) << f << ": " << x << "," << y;
                } else {
                    ASSERT_EQ(strip.get(px, y), kBlack) << f << ": " << x << "," << y;
                    ASSERT_EQ(strip.get(px, 48 + y), kWhite) << f << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(RotatedStrips, Every48By48FrameTakes1653PixelsFromTheSource) {
    // Wholly opaque white frames: every pixel taken from the source shows as black in the mask.
    Surface image(192, 96, kWhite);
    image.fill({0, 48, 192, 48}, kBlack);
    const auto strips = rotateStrips(kindOf(image), 16);
    for (std::size_t a = 0; a < strips.size(); ++a) {
        for (std::int32_t f = 0; f < 4; ++f) {
            SCOPED_TRACE(::testing::Message() << "heading " << a << " frame " << f);
            int taken = 0;
            for (std::int32_t y = 0; y < 48; ++y) {
                for (std::int32_t x = 0; x < 48; ++x) {
                    if (strips[a].get(f * 48 + x, 48 + y) == kBlack) ++taken;
                }
            }
            EXPECT_EQ(taken, 1653);
        }
    }
}

// (hw + dx, hh + dy) of the rotated frame against the source position it must show.
template <typename SourceOf>
void expectTurn(const Surface& image, const Surface& strip, SourceOf sourceOf) {
    for (std::int32_t f = 0; f < 4; ++f) {
        for (std::int32_t y = 0; y < 48; ++y) {
            for (std::int32_t x = 0; x < 48; ++x) {
                if (!insideDisc(x, y, 24, 24)) continue;
                const auto [sx, sy] = sourceOf(x - 24, y - 24);
                ASSERT_EQ(strip.get(f * 48 + x, y), image.get(f * 48 + 24 + sx, 24 + sy)) << x << "," << y;
                ASSERT_EQ(strip.get(f * 48 + x, 48 + y), image.get(f * 48 + 24 + sx, 72 + sy)) << x << "," << y;
            }
        }
    }
}

TEST(RotatedStrips, AQuarterOfTheHeadingsTurnsTheTopEdgeToTheLeft) {
    // Top half red, bottom half blue: heading 4 of 16 shows red on the left, blue on the right.
    Surface halves(192, 96, 0x0000FF);
    halves.fill({0, 0, 192, 24}, 0xFF0000);
    halves.fill({0, 48, 192, 48}, kBlack);
    const auto turned = rotateStrips(kindOf(halves), 16);
    EXPECT_EQ(turned[4].get(24 - 10, 24), 0xFF0000u);
    EXPECT_EQ(turned[4].get(24 + 10, 24), 0x0000FFu);

    const Surface image = noiseStrip(192, 96, 4);
    const auto strips = rotateStrips(kindOf(image), 16);
    // Turned counter-clockwise by 90 degrees on screen: offset (dx, dy) shows source (-dy, dx).
    expectTurn(image, strips[4], [](std::int32_t dx, std::int32_t dy) { return std::pair{-dy, dx}; });
}

TEST(RotatedStrips, HalfOfTheHeadingsTurnsTheImageUpsideDown) {
    const Surface image = noiseStrip(192, 96, 8);
    const auto strips = rotateStrips(kindOf(image), 16);
    expectTurn(image, strips[8], [](std::int32_t dx, std::int32_t dy) { return std::pair{-dx, -dy}; });
}

TEST(RotatedStrips, FastRotationEqualsTheLiteralOneForManyFrameSizesAndHeadingCounts) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {
        {192, 96},   // 4 frames of 48
        {141, 94},   // 3 frames of 47 (odd, one column past the frame)
        {98, 98},    // 2 frames of 49
        {102, 102},  // 2 frames of 51
        {90, 90},    // 2 frames of 45
        {51, 34},    // 3 frames of 17
        {16, 16},    // 2 frames of 8
        {3, 6},      // 1 frame of 3
        {103, 48},   // frames of 26 that reach past the picture
        {100, 48},   // frames of 25 that leave a column over
        {80, 60},    // 3 frames of 27 x 30, not square
        {60, 80},    // 2 frames of 30 x 40
        {50, 49},    // an odd height
    };
    // With 3, 6 and 12 headings cos or sin of the angle is a half: many samples lie on a rounding tie.
    const std::int16_t headingCounts[] = {1, 3, 4, 6, 7, 12, 16, 32};
    std::uint32_t seed = 1;
    for (const auto& [w, h] : sizes) {
        const Surface image = noiseStrip(w, h, seed++);
        const auto layout = stripLayout(w, h);
        ASSERT_TRUE(layout.has_value());
        for (const std::int16_t n : headingCounts) {
            SCOPED_TRACE(::testing::Message() << w << " x " << h << ", " << n << " headings");
            const auto fast = rotateStrips(image, *layout, n);
            const auto literal = reference::rotateStripsLiteral(image, *layout, n);
            ASSERT_EQ(fast.size(), literal.size());
            for (std::size_t a = 0; a < fast.size(); ++a) {
                ASSERT_EQ(fast[a], literal[a]) << "heading " << a;
            }
        }
    }
    const Surface builtIn = builtinNibbler();
    EXPECT_EQ(rotateStrips(kindOf(builtIn), 32), reference::rotateStripsLiteral(builtIn, {4, 48, 48}, 32));
}

// One rotator turns kind after kind, as the start-up does: a kind with the layout and heading
// count of the kind before it reuses that kind's sampling, any other change makes its own, and
// every kind's strips are the literal ones for its own picture.
TEST(RotatedStrips, ARotatorTurningKindAfterKindGivesEachTheLiteralStrips) {
    struct Turn {
        std::int32_t w, h;
        std::int16_t headings;
    };
    const Turn turns[] = {
        {192, 96, 16}, {192, 96, 16},  // the same layout: the sampling is reused
        {192, 96, 12},                 // another heading count
        {144, 96, 16},                 // the same frames in a narrower strip
        {141, 94, 16}, {141, 94, 16},  // odd frames reaching one column past their cell
        {103, 48, 16},                 // frames that reach past the picture
        {192, 96, 16},                 // back to the first layout
    };
    StripRotator rotator;
    std::uint32_t seed = 40;
    for (const Turn& t : turns) {
        SCOPED_TRACE(::testing::Message() << t.w << " x " << t.h << ", " << t.headings << " headings");
        const Surface image = noiseStrip(t.w, t.h, seed++);
        const auto layout = stripLayout(t.w, t.h);
        ASSERT_TRUE(layout.has_value());
        const auto fast = rotator.rotate(image, *layout, t.headings);
        const auto literal = reference::rotateStripsLiteral(image, *layout, t.headings);
        ASSERT_EQ(fast.size(), literal.size());
        for (std::size_t a = 0; a < fast.size(); ++a) ASSERT_EQ(fast[a], literal[a]) << "heading " << a;
    }
}

TEST(RotatedStrips, AColumnOnePastAnOddWidthFrameReadsAsTransparent) {
    // Two 47 x 47 frames: the first all green, the second all red, both wholly opaque. Samples
    // reach column 47, one past each frame: in the first frame that would be the second frame's
    // red, in the last frame it lies past the picture.
    Surface image(94, 94, 0x00FF00);
    image.fill({47, 0, 47, 47}, 0xFF0000);
    image.fill({0, 47, 94, 47}, kBlack);
    const auto strips = rotateStrips(kindOf(image), 32);
    for (std::int32_t f = 0; f < 2; ++f) {
        const Pixel own = f == 0 ? 0x00FF00 : 0xFF0000;
        int transparentInDisc = 0;
        for (const Surface& strip : strips) {
            for (std::int32_t y = 0; y < 47; ++y) {
                for (std::int32_t x = 0; x < 47; ++x) {
                    const Pixel frame = strip.get(f * 47 + x, y);
                    const Pixel mask = strip.get(f * 47 + x, 47 + y);
                    ASSERT_TRUE((frame == own && mask == kBlack) || (frame == kBlack && mask == kWhite));
                    if (insideDisc(x, y, 24, 24) && mask == kWhite) ++transparentInDisc;
                }
            }
        }
        EXPECT_GT(transparentInDisc, 0) << "frame " << f;
    }
}

TEST(RotatedStrips, NoHeadingsNoStrips) {
    const NibblerKind kind = kindOf(builtinNibbler());
    EXPECT_TRUE(rotateStrips(kind, 0).empty());
    EXPECT_TRUE(rotateStrips(kind, -4).empty());
    EXPECT_TRUE(rotateStrips(NibblerKind{}, 16).empty());
}

}  // namespace
}  // namespace nib
