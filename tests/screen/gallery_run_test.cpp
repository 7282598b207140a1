// The five kinds a user meets first, the built-in beetle and the gallery of resources/kinds, read
// from the committed files: the fast saver screen against the literal one on seeded runs, tick by
// tick. Their frames differ in size and count, so every kind has its own rotation and cells.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/sprite.hpp"
#include "reference/reference_screen.hpp"
#include "support/kind_test_support.hpp"
#include "screen/saver_model.hpp"
#include "screen/saver_screen.hpp"
#include "support/literal_run_support.hpp"
#include "support/screen_test_support.hpp"
#include "support/path_separator.hpp"

namespace nib {
namespace {

const std::array<const char*, 4> kGallery = {"ant", "ladybird", "caterpillar", "tortoise"};

struct GalleryCase {
    const char* name;
    std::int16_t nibblers;
    std::int16_t angles;
    std::int16_t collisions;
    std::int16_t eatMode;
    std::int16_t imageMode;
    std::int16_t hunger;
    std::int32_t width, height;
    int ticks;
    std::array<std::int16_t, 5> ratios;  // the beetle, then the gallery in the order above
};

// Everything both screens read from outside: the kinds from the source tree, the image to eat
// to from a temporary folder, all decoded by the tests' BMP reader.
struct GalleryWorld {
    testing::BmpLoader loader;
    testing::TempFolder folder;
    FixedClock clock{51234.25f};
    SeededRandom random;
    std::string eatImage;

    explicit GalleryWorld(std::uint64_t seed) : random(clock, seed) {
        eatImage = (folder.path() / "eat.bmp").string();
        testing::writeBmp(eatImage, testing::patterned(90, 70, 33));
    }
    SaverEnvironment environment() {
        return {loader, clock, random, testing::existsOnDisk, 0x305070, testing::kPathSeparator};
    }
    Settings settings(const GalleryCase& c) const {
        Settings s;
        s.numberOfNibblers = c.nibblers;
        s.numberOfAngles = c.angles;
        s.collisionDetection = c.collisions;
        s.eatMode = c.eatMode;
        s.imageMode = c.imageMode;
        s.imageFilename = eatImage;
        s.hunger = c.hunger;
        s.nibblerKinds = {{kDefaultNibblerName, c.ratios[0]}};
        for (std::size_t k = 0; k < std::size(kGallery); ++k) {
            s.nibblerKinds.push_back({std::string(NIBBLERS_KINDS) + "/" + kGallery[k] + ".nibbler", c.ratios[k + 1]});
        }
        return s;
    }
};

using testing::expectSameNibblers;

class GalleryRun : public ::testing::TestWithParam<GalleryCase> {};

TEST_P(GalleryRun, GivesTheFramesAndNibblersOfTheLiteralScreenAtEveryTick) {
    const GalleryCase& c = GetParam();
    GalleryWorld fastWorld(static_cast<std::uint64_t>(c.nibblers) * 7 + static_cast<std::uint64_t>(c.angles));
    GalleryWorld literalWorld(static_cast<std::uint64_t>(c.nibblers) * 7 + static_cast<std::uint64_t>(c.angles));
    const Surface desktop = testing::patterned(c.width, c.height, 12);
    SaverScreen fast(fastWorld.settings(c), desktop, fastWorld.environment());
    reference::ReferenceScreen literal(literalWorld.settings(c), desktop, literalWorld.environment(),
                                       reference::Rotation::Literal);

    // Every kind loaded from its files, and turned exactly as the literal rotation turns it.
    ASSERT_EQ(fast.model().kinds.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(::testing::Message() << "kind " << k);
        const NibblerKind& kind = fast.model().kinds[k];
        ASSERT_TRUE(kind.problem.empty()) << kind.problem;
        EXPECT_EQ(kind.builtIn, k == 0);
        const auto& expected = literal.model().kinds[k].strips;
        ASSERT_EQ(kind.strips.size(), expected.size());
        for (std::size_t a = 0; a < expected.size(); ++a) {
            ASSERT_TRUE(kind.strips[a] == expected[a])
                << "heading " << a << ": " << testing::firstDifference(kind.strips[a], expected[a]);
        }
    }
    ASSERT_EQ(fast.eatMode(), c.eatMode);
    expectSameNibblers(fast.nibblers(), literal.nibblers());

    std::int64_t turned = 0;
    testing::tickBesideLiteral(fast, literal, c.ticks, [&] {
        for (const Sprite& n : fast.nibblers()) turned += n.curNAng;
    });
    if (HasFatalFailure()) return;
    // The runs did what they are meant to test: every kind came on screen, and the desktop was eaten.
    std::array<bool, 5> seen{};
    const SaverModel& m = fast.model();
    for (std::size_t i = 0; i < m.nibblers.size(); ++i) {
        const Sprite& n = m.nibblers[i];
        const bool onScreen = n.left + n.Width > 0 && n.left < c.width && n.top + n.Height > 0 && n.top < c.height;
        seen[static_cast<std::size_t>(m.kindOf[i])] |= onScreen;
    }
    for (std::size_t k = 0; k < 5; ++k) EXPECT_TRUE(seen[k] || c.ratios[k] == 0) << "kind " << k;
    EXPECT_GT(testing::countDifferences(m.desktop, desktop), 0);
    EXPECT_GT(turned, 0);
}

const GalleryCase kGalleryRuns[] = {
    {"ThirtyTwoHeadingsColourCollisions", 120, 32, 1, 0, 0, 80, 480, 320, 250, {1, 1, 1, 1, 1}},
    {"SixteenHeadingsTiledImageCollisions", 90, 16, 1, 1, 2, 90, 400, 300, 250, {2, 3, 1, 2, 1}},
    {"CrowdedThirtyTwoHeadings", 300, 32, 1, 1, 1, 70, 320, 240, 150, {1, 2, 2, 1, 1}},
    {"TwelveHeadingsNoCollisions", 60, 12, 0, 0, 0, 100, 360, 260, 200, {1, 1, 1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(FastAgainstLiteral, GalleryRun, ::testing::ValuesIn(kGalleryRuns),
                         [](const ::testing::TestParamInfo<GalleryCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nib
