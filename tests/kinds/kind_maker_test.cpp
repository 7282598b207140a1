// Kinds made from drawings with transparency: what comes out for each kind of input, the gallery
// ant given back from its own frames, and a made kind running in the saver as the literal
// reference does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "base/numeric.hpp"
#include "engine/sprite.hpp"
#include "reference/reference_screen.hpp"
#include "kinds/kind_maker.hpp"
#include "support/kind_test_support.hpp"
#include "support/literal_run_support.hpp"
#include "kinds/kind_files.hpp"
#include "screen/saver_screen.hpp"
#include "support/screen_test_support.hpp"
#include "support/path_separator.hpp"

namespace nib {
namespace {

constexpr Rgba kShell = 0xFF3C8C28;  // opaque green
constexpr Rgba kHead = 0xFFD22814;   // opaque red: the front
constexpr Rgba kHalo = 0x64A0A0A0;   // alpha 100: below the default threshold

bool inEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
}

// A creature facing up whose top-left pixel is (ox, oy): an oval shell, a red head in front, a
// faint halo around the shell, and legs that step with the frame.
RgbaPicture creature(std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy, int frame = 0) {
    RgbaPicture p(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const double px = x - ox, py = y - oy;
            if (inEllipse(px, py, 7, 4, 3, 3)) {
                p.set(x, y, kHead);
            } else if (inEllipse(px, py, 7, 13, 5, 7)) {
                p.set(x, y, kShell);
            } else if ((px == 1 || px == 13) && py == 9 + 2 * frame) {
                p.set(x, y, 0xFF202020);
            } else if (inEllipse(px, py, 7, 13, 6.5, 8.5)) {
                p.set(x, y, kHalo);
            }
        }
    }
    return p;
}

// The picture turned a quarter clockwise: a creature facing up then faces right.
RgbaPicture turnedRight(const RgbaPicture& p) {
    RgbaPicture out(p.height, p.width);
    for (std::int32_t y = 0; y < out.height; ++y) {
        for (std::int32_t x = 0; x < out.width; ++x) out.set(x, y, p.get(y, p.height - 1 - x));
    }
    return out;
}

std::int32_t centreOf(std::int32_t side) { return static_cast<std::int32_t>(roundHalfEven(side / 2.0)); }

// What every made kind must be: a strip the saver reads as its layout, masks black or white,
// frames black where the mask is white, every opaque pixel inside the rotation disc, and the
// default distances measured from the opaque pixels.
void expectSoundKind(const MadeKind& kind, const KindRecipe& recipe) {
    ASSERT_TRUE(kind.ok()) << kind.problem;
    const std::int32_t side = kind.layout.frameWidth;
    ASSERT_EQ(kind.layout.frameHeight, side);
    ASSERT_EQ(kind.strip.width(), kind.layout.frames * side);
    ASSERT_EQ(kind.strip.height(), 2 * side);
    EXPECT_EQ(stripLayout(kind.strip.width(), kind.strip.height()), kind.layout);
    const std::int32_t c = centreOf(side);
    std::int32_t top = side;
    std::int64_t reach = -1;
    for (std::int32_t f = 0; f < kind.layout.frames; ++f) {
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const Pixel frame = kind.strip.get(f * side + x, y);
                const Pixel mask = kind.strip.get(f * side + x, side + y);
                ASSERT_TRUE(mask == 0 || mask == 0xFFFFFF) << f << ": " << x << ", " << y;
                if (mask != 0) {
                    ASSERT_EQ(frame, 0u) << f << ": " << x << ", " << y;
                    continue;
                }
                const std::int64_t d = std::int64_t{x - c} * (x - c) + std::int64_t{y - c} * (y - c);
                ASSERT_LE(d, std::int64_t{c - 1} * (c - 1)) << "outside the disc: " << f << ": " << x << ", " << y;
                reach = std::max(reach, d);
                top = std::min(top, y);
            }
        }
    }
    ASSERT_GE(reach, 0) << "no opaque pixel";
    EXPECT_EQ(kind.mouthDist, recipe.mouthDist.value_or(c - top));
    EXPECT_EQ(kind.minDist, recipe.minDist.value_or(static_cast<std::int32_t>(std::lround(std::sqrt(reach)))));
}

std::int64_t count(const Surface& s, const Rect& area, Pixel p) {
    std::int64_t n = 0;
    for (std::int32_t y = area.y; y < area.bottom(); ++y) {
        for (std::int32_t x = area.x; x < area.right(); ++x) n += s.get(x, y) == p;
    }
    return n;
}

// The frames of a strip as drawings: opaque where the mask is black.
std::vector<RgbaPicture> framesOf(const Surface& strip, std::int32_t frames) {
    const std::int32_t side = strip.height() / 2;
    std::vector<RgbaPicture> out;
    for (std::int32_t f = 0; f < frames; ++f) {
        RgbaPicture p(side, side);
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                if (strip.get(f * side + x, side + y) == 0) p.set(x, y, 0xFF000000u | strip.get(f * side + x, y));
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

struct MakeCase {
    const char* name;
    std::function<std::vector<RgbaPicture>()> frames;
    KindRecipe recipe;
    std::string problem;      // a part of the problem; empty when a kind is made
    std::int32_t frameCount;  // of a made kind
    std::int32_t side;        // of a made kind; 0: not fixed by the case
};

KindRecipe facing(double degrees) {
    KindRecipe r;
    r.facing = degrees;
    return r;
}
KindRecipe sized(std::int32_t size) {
    KindRecipe r;
    r.size = size;
    return r;
}

// The unturned creature, alone, sits in a 16 x 20 box: the middle row of its extent (row 10 of
// the box) lies on the frame's rotation pixel.
const MakeCase kMakeCases[] = {
    {"OnePictureFacingUp", [] { return std::vector{creature(40, 36, 5, 9)}; }, {}, "", 1, 0},
    {"OnePictureFacingRight", [] { return std::vector{turnedRight(creature(40, 36, 5, 9))}; }, facing(90), "", 1, 0},
    {"FacingGivenAsAnAngle", [] { return std::vector{turnedRight(creature(30, 30, 2, 2))}; }, facing(-270), "", 1, 0},
    {"ThreeFrames",
     [] {
         return std::vector{creature(24, 24, 4, 1, 0), creature(24, 24, 4, 1, 1), creature(24, 24, 4, 1, 2)};
     },
     {},
     "",
     3,
     0},
    {"HaloCountsWithALowThreshold", [] { return std::vector{creature(20, 20, 2, 0)}; },
     [] {
         KindRecipe r;
         r.alphaThreshold = 100;
         return r;
     }(),
     "", 1, 0},
    {"DistancesGiven", [] { return std::vector{creature(20, 20, 2, 0)}; },
     [] {
         KindRecipe r;
         r.mouthDist = -3;
         r.minDist = 40;
         return r;
     }(),
     "", 1, 0},
    {"ScaledDown", [] { return std::vector{creature(20, 24, 2, 1)}; }, sized(8), "", 1, 8},
    {"ScaledUp",
     [] {
         return std::vector{creature(20, 24, 2, 1), creature(20, 24, 2, 1, 1)};
     },
     sized(64), "", 2, 64},
    {"HugePictureScaledToFit", [] { return std::vector{RgbaPicture(2000, 2000, 0xFF808080)}; }, sized(48), "", 1, 48},
    // The square's corners lie sqrt(2 x 1000^2) from its middle: a disc of radius 1415.
    {"HugePictureTooLarge",
     [] { return std::vector{RgbaPicture(2000, 2000, 0xFF808080)}; },
     {},
     "too large: 1 frame of 2832 x 2832 pixels makes a strip of 2832 x 5664 pixels, beyond the 8192 pixels a side and "
     "4 M",
     0,
     0},
    {"TooManyFramesAtTheirSize",
     [] { return std::vector<RgbaPicture>(400, creature(20, 20, 2, 0)); },
     {},
     "too large: 400 frames of 22 x 22 pixels make a strip of 8800 x 44",
     0,
     0},
    {"NoOpaquePixel",
     [] { return std::vector{RgbaPicture(20, 20, 0x7FFFFFFF)}; },
     {},
     "no opaque pixel: no pixel's alpha reaches 128",
     0,
     0},
    {"NothingLeftWhenTiny",
     [] {
         RgbaPicture p(1, 400);
         p.set(0, 0, kShell);
         p.set(0, 399, kHead);
         return std::vector{p};
     },
     sized(4), "no opaque pixel is left", 0, 0},
    {"FramesOfDifferentSizes",
     [] {
         return std::vector{creature(20, 20, 2, 0), creature(20, 21, 2, 0)};
     },
     {},
     "frames of different sizes: frame 1 is 20 x 20 pixels, frame 2 is 20 x 21",
     0,
     0},
    {"NoFrames", [] { return std::vector<RgbaPicture>{}; }, {}, "no picture given", 0, 0},
    {"SizeTooSmall", [] { return std::vector{creature(20, 20, 2, 0)}; }, sized(3), "size 3 is beyond 4 .. 4096", 0, 0},
    {"ThresholdZero", [] { return std::vector{creature(20, 20, 2, 0)}; },
     [] {
         KindRecipe r;
         r.alphaThreshold = 0;
         return r;
     }(),
     "alpha threshold 0 is beyond 1 .. 255", 0, 0},
    {"MouthBeyondItsRange", [] { return std::vector{creature(20, 20, 2, 0)}; },
     [] {
         KindRecipe r;
         r.mouthDist = 4097;
         return r;
     }(),
     "mouth distance 4097 is beyond -4096 .. 4096", 0, 0},
    {"RadiusBeyondItsRange", [] { return std::vector{creature(20, 20, 2, 0)}; },
     [] {
         KindRecipe r;
         r.minDist = -16385;
         return r;
     }(),
     "collision radius -16385 is beyond -16384 .. 16383", 0, 0},
};

class MakeKind : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakeKind, MakesASoundKindOrSaysWhyNot) {
    const MakeCase& c = GetParam();
    const MadeKind kind = makeKind(c.frames(), c.recipe);
    if (!c.problem.empty()) {
        EXPECT_FALSE(kind.ok());
        EXPECT_NE(kind.problem.find(c.problem), std::string::npos) << kind.problem;
        EXPECT_TRUE(kind.strip.empty());
        return;
    }
    expectSoundKind(kind, c.recipe);
    EXPECT_EQ(kind.layout.frames, c.frameCount);
    if (c.side != 0) {
        EXPECT_EQ(kind.layout.frameWidth, c.side);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, MakeKind, ::testing::ValuesIn(kMakeCases),
                         [](const ::testing::TestParamInfo<MakeCase>& p) { return std::string(p.param.name); });

RgbaPicture rectangle(std::int32_t canvas, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    RgbaPicture p(canvas, canvas);
    for (std::int32_t j = y; j < y + h; ++j) {
        for (std::int32_t i = x; i < x + w; ++i) p.set(i, j, kShell);
    }
    return p;
}

TEST(MakeKindPlacement, CentresTheExtentInTheSmallestFrameWhoseDiscHoldsIt) {
    struct Case {
        RgbaPicture drawing;
        std::int32_t side, left, top, mouth, radius;  // the rectangle's place in its frame
    };
    const Case cases[] = {
        // 5 x 9 pixels: the middle pixel is 2 and 4 from the edges, the corners sqrt(20) away,
        // so the disc needs a radius of 5: a frame of 12 about pixel 6.
        {rectangle(40, 10, 20, 5, 9), 12, 4, 2, 4, 4},
        // 6 x 10 pixels: the corners lie sqrt(34) from any of the four middle pixels; radius 6.
        {rectangle(40, 10, 20, 6, 10), 14, 5, 3, 4, 6},
        // Already a frame of 12 whose disc holds it: kept as drawn.
        {rectangle(12, 4, 2, 5, 9), 12, 4, 2, 4, 4},
        // Off the middle by a pixel, but a frame of 12 still holds it: kept as drawn, since
        // centring would give no smaller frame.
        {rectangle(12, 3, 2, 5, 9), 12, 3, 2, 4, 5},
        // A frame of 20 holds it too, but a frame of 12 is smaller.
        {rectangle(20, 5, 5, 5, 9), 12, 4, 2, 4, 4},
        // One pixel: the smallest frame has a disc of radius 1.
        {rectangle(9, 8, 0, 1, 1), 4, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drawing.width << ": " << c.side << ", " << c.left << ", " << c.top);
        const MadeKind kind = makeKind({c.drawing}, {});
        expectSoundKind(kind, {});
        ASSERT_EQ(kind.layout.frameWidth, c.side);
        const auto w = std::count(c.drawing.pixels.begin(), c.drawing.pixels.end(), kShell);
        EXPECT_EQ(count(kind.strip, {0, 0, c.side, c.side}, 0x3C8C28), w);
        EXPECT_EQ(kind.strip.get(c.left, c.top), 0x3C8C28u);
        EXPECT_EQ(kind.strip.get(c.left - 1, c.top), 0u);
        EXPECT_EQ(kind.strip.get(c.left, c.top - 1), 0u);
        EXPECT_EQ(kind.mouthDist, c.mouth);
        EXPECT_EQ(kind.minDist, c.radius);
    }
}

TEST(MakeKindPlacement, EveryFacingGivesTheUprightKind) {
    const RgbaPicture up = creature(26, 31, 3, 5);
    const MadeKind expected = makeKind({up}, {});
    ASSERT_TRUE(expected.ok());
    RgbaPicture turned = up;
    for (const double degrees : {90.0, 180.0, 270.0, 360.0}) {
        SCOPED_TRACE(degrees);
        turned = turnedRight(turned);  // now facing `degrees`
        const RgbaPicture upright = turnToFaceUp(turned, degrees);
        EXPECT_EQ(upright.width, up.width);
        EXPECT_EQ(upright.pixels, up.pixels);
        const MadeKind made = makeKind({turned}, facing(degrees));
        ASSERT_TRUE(made.ok()) << made.problem;
        EXPECT_TRUE(made.strip == expected.strip) << testing::firstDifference(made.strip, expected.strip);
    }
}

TEST(MakeKindPlacement, AnAngleBetweenQuarterTurnsTurnsTheCreatureUpright) {
    // A bar 3 pixels wide and 31 long, drawn leaning 30 degrees to the right of up.
    RgbaPicture bar(64, 64);
    const double t = 30 * kPi / 180;
    for (std::int32_t y = 0; y < 64; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
            const double along = dx * std::sin(t) - dy * std::cos(t), across = dx * std::cos(t) + dy * std::sin(t);
            if (std::abs(along) <= 15.5 && std::abs(across) <= 1.5) bar.set(x, y, kShell);
        }
    }
    const MadeKind kind = makeKind({bar}, facing(30));
    expectSoundKind(kind, facing(30));
    // Upright: every opaque pixel within a column or so of the centre, over about 31 rows.
    const std::int32_t side = kind.layout.frameWidth, c = centreOf(side);
    std::int32_t rows = 0;
    for (std::int32_t y = 0; y < side; ++y) {
        bool any = false;
        for (std::int32_t x = 0; x < side; ++x) {
            if (kind.strip.get(x, side + y) != 0) continue;
            EXPECT_LE(std::abs(x - c), 2) << x << ", " << y;
            any = true;
        }
        rows += any;
    }
    EXPECT_NEAR(rows, 31, 1);
}

TEST(MakeKindPlacement, TheThresholdDecidesWhichPixelsAreOpaque) {
    const std::vector<RgbaPicture> drawing{creature(20, 20, 2, 0)};
    KindRecipe low;
    low.alphaThreshold = 100;
    KindRecipe high;
    high.alphaThreshold = 101;
    const MadeKind withHalo = makeKind(drawing, low);
    const MadeKind without = makeKind(drawing, high);
    ASSERT_TRUE(withHalo.ok() && without.ok());
    const auto opaque = [](const MadeKind& k) {
        return count(k.strip, {0, k.layout.frameHeight, k.strip.width(), k.layout.frameHeight}, 0);
    };
    EXPECT_GT(opaque(withHalo), opaque(without));
    EXPECT_GT(count(withHalo.strip, {0, 0, withHalo.strip.width(), withHalo.layout.frameHeight}, 0xA0A0A0), 0);
    EXPECT_EQ(count(without.strip, {0, 0, without.strip.width(), without.layout.frameHeight}, 0xA0A0A0), 0);
}

TEST(MakeKindPlacement, ScalingDownAveragesColorsByTheirCoverage) {
    // 40 x 40 pixels of one colour, half of them transparent in a fine checkerboard: scaled to a
    // quarter, every pixel is half covered and keeps the colour.
    RgbaPicture p(40, 40);
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) p.set(x, y, (x + y) % 2 == 0 ? 0xFF4080C0u : 0x00000000u);
    }
    KindRecipe r = sized(16);
    r.alphaThreshold = 120;
    const MadeKind kind = makeKind({p}, r);
    expectSoundKind(kind, r);
    // A square of about 9 x 9, every opaque pixel of the one colour.
    EXPECT_GE(count(kind.strip, {0, 0, 16, 16}, 0x4080C0), 64);
    EXPECT_EQ(count(kind.strip, {0, 0, 16, 16}, 0x4080C0), count(kind.strip, {0, 16, 16, 16}, 0));
    r.alphaThreshold = 140;
    EXPECT_NE(makeKind({p}, r).problem.find("no opaque pixel"), std::string::npos);
}

TEST(MakeKindGallery, TheAntsOwnFramesGiveTheAntBack) {
    testing::BmpLoader loader;
    const LoadedPicture ant = loader.load(std::string(NIBBLERS_KINDS) + "/ant.bmp", kStripLimits);
    ASSERT_TRUE(ant.ok()) << ant.problem;
    const auto layout = stripLayout(ant.picture.width(), ant.picture.height());
    ASSERT_TRUE(layout);
    const MadeKind kind = makeKind(framesOf(ant.picture, layout->frames), {});
    expectSoundKind(kind, {});
    EXPECT_EQ(kind.layout, *layout);
    EXPECT_TRUE(kind.strip == ant.picture) << testing::firstDifference(kind.strip, ant.picture);
}

TEST(MakeKindFiles, TheNibblerFileAndTheBmpReadBackAsTheKind) {
    const MadeKind made = makeKind({creature(24, 24, 4, 1, 0), creature(24, 24, 4, 1, 1)}, {});
    ASSERT_TRUE(made.ok()) << made.problem;
    testing::TempFolder folder;
    folder.file("bug.bmp", encodeBmp(made.strip));
    const std::string nibbler = folder.file("bug.nibbler", nibblerFileText("bug.bmp", made.mouthDist, made.minDist));
    std::ifstream in(nibbler, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text,
              "bug.bmp\r\n " + std::to_string(made.mouthDist) + " \r\n " + std::to_string(made.minDist) + " \r\n");
    testing::BmpLoader loader;
    const NibblerKind kind = loadNibblerKind(nibbler, loader, testing::existsOnDisk, testing::kPathSeparator);
    ASSERT_TRUE(kind.problem.empty()) << kind.problem;
    EXPECT_EQ(kind.layout(), made.layout);
    EXPECT_EQ(kind.mouthDist, made.mouthDist);
    EXPECT_EQ(kind.minDist, made.minDist);
    EXPECT_TRUE(kind.image == made.strip) << testing::firstDifference(kind.image, made.strip);
}

TEST(MakeKindFiles, BmpRowsArePaddedToWholeWords) {
    Surface s(3, 2, 0x010203);
    s.set(0, 0, 0xAABBCC);
    const std::string bmp = encodeBmp(s);
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(testing::get32(bmp, 2), bmp.size());
    EXPECT_EQ(bmp.substr(54 + 12, 3), "\xCC\xBB\xAA");  // the top row comes last
    EXPECT_EQ(bmp.substr(54 + 9, 3), std::string(3, '\0'));
}

TEST(MakeKindFacing, NamesAndAnglesAreRead) {
    const std::array<std::pair<const char*, std::optional<double>>, 17> cases{{
        {"up", 0.0},
        {"right", 90.0},
        {"down", 180.0},
        {"left", 270.0},
        {"45", 45.0},
        {"-90", -90.0},
        {"12.5", 12.5},
        {"0.1", 0.1},
        {"-.25", -0.25},
        {"7.", 7.0},
        {"359.999999999999", 359.999999999999},
        {"", std::nullopt},
        {"Right", std::nullopt},
        {"90deg", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
    }};
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseFacing(text), expected) << text;
    EXPECT_EQ(parseFacing("inf"), std::nullopt);
    EXPECT_EQ(parseFacing("nan"), std::nullopt);
}

TEST(MakeKindFiles, GoBesideThePictureOrTheOutputGiven) {
    const struct {
        const char* picture;
        const char* output;
        const char* nibbler;
        const char* strip;
    } cases[] = {
        {"/home/me/bug.png", "", "/home/me/bug.nibbler", "/home/me/bug.bmp"},
        {"walk.gif", "", "walk.nibbler", "walk.bmp"},
        {"/a/b.c/bug", "", "/a/b.c/bug.nibbler", "/a/b.c/bug.bmp"},
        {"/a/bug.png", "/kinds/green.nibbler", "/kinds/green.nibbler", "/kinds/green.bmp"},
    };
    for (const auto& c : cases) {
        const KindFiles files = kindFilesFor(c.picture, c.output);
        EXPECT_EQ(files.nibblerFile, c.nibbler) << c.picture;
        EXPECT_EQ(files.strip, c.strip) << c.picture;
    }
}

// Drawings by name, as a platform's reader would give them.
class DrawingShelf final : public FrameLoader {
public:
    LoadedFrames loadFrames(const std::string& path, const PictureLimits&) const override {
        const auto it = drawings.find(path);
        if (it == drawings.end()) return {{}, "test drawings: no " + path};
        return {it->second, {}};
    }
    std::map<std::string, std::vector<RgbaPicture>> drawings;
};

TEST(MakeKindFiles, WritesBothFilesOrNothing) {
    testing::TempFolder folder;
    const std::string bug = (folder.path() / "bug.png").string();
    const std::string walk = (folder.path() / "walk.gif").string();
    DrawingShelf shelf;
    shelf.drawings[bug] = {creature(20, 20, 2, 0)};
    shelf.drawings[walk] = {creature(24, 24, 4, 1, 0), creature(24, 24, 4, 1, 1)};
    shelf.drawings[(folder.path() / "empty.png").string()] = {RgbaPicture(8, 8)};
    const KindFiles files = kindFilesFor(bug);

    // Refused: no file is written.
    for (const auto& pictures : {std::vector<std::string>{(folder.path() / "empty.png").string()},
                                 std::vector<std::string>{(folder.path() / "missing.png").string()},
                                 std::vector<std::string>{bug, walk}, std::vector<std::string>{}}) {
        const KindFilesResult r = makeKindFiles(pictures, {}, files, shelf, false);
        EXPECT_FALSE(r.problem.empty());
        EXPECT_FALSE(std::filesystem::exists(files.nibblerFile) || std::filesystem::exists(files.strip)) << r.problem;
    }
    const KindFilesResult made = makeKindFiles({bug}, {}, files, shelf, false);
    ASSERT_TRUE(made.problem.empty()) << made.problem;
    testing::BmpLoader loader;
    const NibblerKind kind = loadNibblerKind(files.nibblerFile, loader, testing::existsOnDisk, testing::kPathSeparator);
    ASSERT_TRUE(kind.problem.empty()) << kind.problem;
    EXPECT_TRUE(kind.image == made.kind.strip);
    // Files that are there are kept, unless they may be replaced; a picture is never replaced.
    const KindFilesResult again = makeKindFiles({walk}, {}, files, shelf, false);
    EXPECT_NE(again.problem.find(files.nibblerFile + " is there already"), std::string::npos) << again.problem;
    EXPECT_TRUE(loadNibblerKind(files.nibblerFile, loader, testing::existsOnDisk, testing::kPathSeparator).image ==
                made.kind.strip);
    EXPECT_TRUE(makeKindFiles({walk}, {}, files, shelf, true).problem.empty());
    EXPECT_EQ(loadNibblerKind(files.nibblerFile, loader, testing::existsOnDisk, testing::kPathSeparator).frames, 2);
    const KindFilesResult over = makeKindFiles({walk}, {}, {files.nibblerFile, walk}, shelf, true);
    EXPECT_NE(over.problem.find("is one of the pictures"), std::string::npos) << over.problem;
}

// A made kind, beside the beetle, in seeded runs of the saver screen against the literal one.
TEST(MakeKindRun, RunsAsTheLiteralReferenceDoes) {
    const MadeKind made =
        makeKind({creature(30, 30, 6, 3, 0), creature(30, 30, 6, 3, 1), creature(30, 30, 6, 3, 2)}, sized(28));
    ASSERT_TRUE(made.ok()) << made.problem;
    testing::TempFolder folder;
    folder.file("bug.bmp", encodeBmp(made.strip));
    Settings settings;
    settings.numberOfNibblers = 40;
    settings.numberOfAngles = 24;
    settings.hunger = 90;
    settings.nibblerKinds = {{kDefaultNibblerName, 1},
                             {folder.file("bug.nibbler", nibblerFileText("bug.bmp", made.mouthDist, made.minDist)), 3}};
    const Surface desktop = testing::patterned(320, 240, 5);
    struct World {
        testing::BmpLoader loader;
        FixedClock clock{40000.5f};
        SeededRandom random{clock, 77};
        SaverEnvironment environment() {
            return {loader, clock, random, testing::existsOnDisk, 0x305070, testing::kPathSeparator};
        }
    } fastWorld, literalWorld;
    SaverScreen fast(settings, desktop, fastWorld.environment());
    reference::ReferenceScreen literal(settings, desktop, literalWorld.environment(), reference::Rotation::Literal);
    ASSERT_TRUE(fast.model().kinds[1].problem.empty()) << fast.model().kinds[1].problem;
    ASSERT_EQ(fast.model().kinds[1].layout(), made.layout);
    testing::tickBesideLiteral(fast, literal, 200, [] {});
    if (HasFatalFailure()) return;
    EXPECT_GT(testing::countDifferences(fast.model().desktop, desktop), 0);
}

}  // namespace
}  // namespace nib
