// The gallery of nibbler kinds shipped in resources/kinds, read the way the Linux saver reads them:
// the saver's own loader with GdkPixbuf decoding the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "posix/gdk_pictures.hpp"
#include "kinds/kinds.hpp"
#include "kinds/rotation.hpp"

namespace nib {
namespace {

struct GalleryCase {
    const char* name;
    std::int16_t frames;
    std::int16_t frameSize;
    std::int16_t mouthDist;
    std::int16_t minDist;
};

const GalleryCase kGallery[] = {
    {"ant", 3, 32, 13, 12},
    {"ladybird", 2, 40, 17, 16},
    {"caterpillar", 4, 64, 29, 23},
    {"tortoise", 3, 96, 44, 36},
};

NibblerKind loadGalleryKind(const std::string& name) {
    const std::string path = std::string(NIBBLERS_RESOURCES) + "/kinds/" + name + ".nibbler";
    return loadNibblerKind(
        path, GdkPictureLoader{}, [](const std::string& p) { return std::filesystem::is_regular_file(p); }, '/');
}

TEST(GalleryKinds, LoadWithTheirOwnPictureAndDistances) {
    for (const GalleryCase& c : kGallery) {
        SCOPED_TRACE(c.name);
        const NibblerKind kind = loadGalleryKind(c.name);
        EXPECT_FALSE(kind.builtIn) << kind.problem;
        EXPECT_EQ(kind.problem, "");
        EXPECT_EQ(kind.frames, c.frames);
        EXPECT_EQ(kind.frameWidth, c.frameSize);
        EXPECT_EQ(kind.frameHeight, c.frameSize);
        EXPECT_EQ(kind.image.width(), c.frames * c.frameSize);
        EXPECT_EQ(kind.image.height(), 2 * c.frameSize);
        EXPECT_EQ(kind.mouthDist, c.mouthDist);
        EXPECT_EQ(kind.minDist, c.minDist);
    }
}

// Masks hold only black and white; the frames are black wherever the mask is white; every opaque
// pixel lies inside the disc the rotation keeps; and the frames of the walk differ.
TEST(GalleryKinds, StripsAreWellFormedFramesAndMasks) {
    for (const GalleryCase& c : kGallery) {
        SCOPED_TRACE(c.name);
        const NibblerKind kind = loadGalleryKind(c.name);
        ASSERT_FALSE(kind.builtIn) << kind.problem;
        const std::int32_t size = c.frameSize;
        const std::int32_t half = size / 2;
        for (std::int32_t f = 0; f < c.frames; ++f) {
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            int opaque = 0, bad = 0;
            for (std::int32_t y = 0; y < size; ++y) {
                for (std::int32_t x = 0; x < size; ++x) {
                    const Pixel color = kind.image.get(f * size + x, y);
                    const Pixel mask = kind.image.get(f * size + x, size + y);
                    const bool inDisc = std::hypot(x - half, y - half) <= half - 1;
                    if (mask == 0x000000) {
                        ++opaque;
                        if (!inDisc) ++bad;
                    } else if (mask != 0xFFFFFF || color != 0x000000) {
                        ++bad;
                    }
                }
            }
            EXPECT_EQ(bad, 0);
            EXPECT_GT(opaque, size * size / 8);
            if (f > 0) {
                bool differs = false;
                for (std::int32_t y = 0; y < size && !differs; ++y) {
                    for (std::int32_t x = 0; x < size && !differs; ++x) {
                        differs = kind.image.get(f * size + x, y) != kind.image.get((f - 1) * size + x, y);
                    }
                }
                EXPECT_TRUE(differs) << "frame " << f << " repeats the frame before it";
            }
        }
    }
}

// Nothing lies outside the disc, so heading 0 of the saver's rotation gives back the whole strip.
TEST(GalleryKinds, HeadingZeroKeepsTheWholeStrip) {
    for (const GalleryCase& c : kGallery) {
        SCOPED_TRACE(c.name);
        const NibblerKind kind = loadGalleryKind(c.name);
        ASSERT_FALSE(kind.builtIn) << kind.problem;
        const auto strips = rotateStrips(kind, 16);
        ASSERT_EQ(strips.size(), 16u);
        EXPECT_EQ(strips[0], kind.image);
    }
}

}  // namespace
}  // namespace nib
