/*
 * Tests cutDesktop, which splits one photograph of a desktop spread over several outputs into one
 * part per output at that output's pixel size, and layoutBounds. placeNamed builds a photograph
 * whose pixels encode their own coordinates. expectedPart repeats the cut with
 * Surface::stretchFrom, so comparing a part with it shows which region was taken and how it was
 * scaled. The table cases cover equal and mixed densities, a layout left of and above the origin,
 * and a photograph one pixel short. Refused inputs must give no parts and a non-empty problem.
 */
#include "graphics/desktop_parts.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace nib {
namespace {

// Every pixel names its own place, so that any part shows where it was cut from.
Surface placeNamed(std::int32_t width, std::int32_t height) {
    Surface s(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        // x fills the low 12 bits and y the bits above, so values stay distinct while x is below
        // 4096; the widest photograph here is 3360. For example, (5, 3) gives 0x3005.
        for (std::int32_t x = 0; x < width; ++x) s.set(x, y, static_cast<Pixel>(x) | static_cast<Pixel>(y) << 12);
    }
    return s;
}

// The part of `photo` at `from`, stretched to width x height as the cut does.
Surface expectedPart(const Surface& photo, Rect from, std::int32_t width, std::int32_t height) {
    Surface part(width, height);
    // Copies the region `from` of the photograph into the part's whole bounds, scaling it as
    // needed.
    part.stretchFrom(photo, from, part.bounds());
    return part;
}

// outputs and from are parallel lists; from[i] is in photograph pixels, while each output's
// rectangle is in layout coordinates.
struct CutCase {
    const char* what;
    std::int32_t photoWidth, photoHeight;
    std::vector<OutputPlace> outputs;
    std::vector<Rect> from;  // where each part lies in the photograph
};

TEST(CutDesktop, EachOutputGetsItsPartAtItsPixelSize) {
    // In the scale-2 case the layout is 1680 x 720 and the photograph 3360 x 1440, twice that. The
    // first output's 2560 x 1440 source shrinks to 1280 x 720, and the second starts at 2560. In
    // the third case the layout spans (-600, -100) to (400, 700), so the output at (0, 200) is
    // found at (600, 300). In the last case, 863 photographed rows are stretched to 864.
    const std::vector<CutCase> cases = {
        {"side by side, the photograph at logical size",
         2080,
         720,
         {{{0, 0, 1280, 720}, 1280, 720}, {{1280, 0, 800, 600}, 800, 600}},
         {{0, 0, 1280, 720}, {1280, 0, 800, 600}}},
        {"a scale-2 output: the photograph at its density, the scale-1 output's part halved",
         3360,
         1440,
         {{{0, 0, 1280, 720}, 1280, 720}, {{1280, 0, 400, 300}, 800, 600}},
         {{0, 0, 2560, 1440}, {2560, 0, 800, 600}}},
        {"a layout that starts left of and above the origin",
         1000,
         800,
         {{{-600, -100, 600, 400}, 600, 400}, {{0, 200, 400, 500}, 400, 500}},
         {{0, 0, 600, 400}, {600, 300, 400, 500}}},
        {"one output, the photograph a pixel short of its logical height",
         1536,
         863,
         {{{0, 0, 1536, 864}, 1536, 864}},
         {{0, 0, 1536, 863}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Surface photo = placeNamed(c.photoWidth, c.photoHeight);
        const DesktopParts cut = cutDesktop(photo, c.outputs);
        ASSERT_TRUE(cut.problem.empty()) << cut.problem;
        ASSERT_EQ(cut.parts.size(), c.outputs.size());
        for (std::size_t i = 0; i < c.outputs.size(); ++i) {
            const OutputPlace& o = c.outputs[i];
            EXPECT_TRUE(cut.parts[i] == expectedPart(photo, c.from[i], o.pixelWidth, o.pixelHeight)) << "output " << i;
        }
    }
}

TEST(CutDesktop, PartsAtTheLayoutsDensityAreCopiedPixelForPixel) {
    const Surface photo = placeNamed(2080, 720);
    const std::vector<OutputPlace> outputs = {{{0, 0, 1280, 720}, 1280, 720}, {{1280, 0, 800, 600}, 800, 600}};
    const DesktopParts cut = cutDesktop(photo, outputs);
    ASSERT_EQ(cut.parts.size(), 2u);
    // The second output starts at photograph x 1280, so its far corner (799, 599) is photograph
    // pixel (2079, 599).
    EXPECT_EQ(cut.parts[1].get(0, 0), photo.get(1280, 0));
    EXPECT_EQ(cut.parts[1].get(799, 599), photo.get(2079, 599));
    EXPECT_EQ(cut.parts[0].get(1279, 719), photo.get(1279, 719));
}

TEST(CutDesktop, APhotographOfAnotherShapeOrNothingToCutIsRefused) {
    const std::vector<OutputPlace> two = {{{0, 0, 1280, 720}, 1280, 720}, {{1280, 0, 800, 600}, 800, 600}};
    const struct {
        const char* what;
        Surface photo;
        std::vector<OutputPlace> outputs;
    } cases[] = {
        {"only the first output photographed", placeNamed(1280, 720), two},
        {"two pixels too tall", placeNamed(2080, 722), two},
        {"no outputs", placeNamed(100, 100), {}},
        {"no photograph", Surface(), two},
        {"an output without pixels", placeNamed(1280, 720), {{{0, 0, 1280, 720}, 0, 720}}},
    };
    // Every refusal gives both no parts and a problem text; a partial cut is never returned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DesktopParts cut = cutDesktop(c.photo, c.outputs);
        EXPECT_TRUE(cut.parts.empty());
        EXPECT_FALSE(cut.problem.empty());
    }
    // The refusal text contains the size 1280 x 720.
    EXPECT_NE(cutDesktop(placeNamed(1280, 720), two).problem.find("1280 x 720"), std::string::npos);
}

TEST(CutDesktop, LayoutBoundsHoldEveryOutput) {
    const std::vector<OutputPlace> outputs = {{{-600, -100, 600, 400}, 600, 400}, {{0, 200, 400, 500}, 400, 500}};
    // The smallest x and y are -600 and -100, and the largest right and bottom are 400 and 700, so
    // the bounds are 1000 x 800.
    EXPECT_EQ(layoutBounds(outputs), (Rect{-600, -100, 1000, 800}));
}

}  // namespace
}  // namespace nib
