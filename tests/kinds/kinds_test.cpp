/*
 * Tests for the kinds code: dividing a population among kinds by ratio, choosing a start position
 * just outside a screen edge, working out a strip's frame layout from its picture size, reading a
 * nibbler file and joining its image path, and loading a whole kind with a fall back to the
 * built-in picture. Every test hands the code under test its collaborators. TempFolder writes real
 * files. BmpLoader decodes pictures from disk and records which paths were asked for in its
 * requested list. MapLoader serves in-memory surfaces keyed by the exact path. ScriptedRandom
 * replays fixed draws.
 */
#include "kinds/kinds.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <deque>
#include <filesystem>
#include <numeric>

#include "settings/settings.hpp"
#include "graphics/builtin_pictures.hpp"
#include "support/kind_test_support.hpp"
#include "support/path_separator.hpp"

namespace nib {
namespace {

using testing::BmpLoader;
using testing::MapLoader;
using testing::TempFolder;

// ---------------------------------------------------------------------------------------------
// Division of the population

struct DivisionCase {
    // Population size handed to dividePopulation; zero and negative values are exercised too.
    std::int16_t n;
    // One ratio per kind, in kind order; kind 0 is the one that takes everybody when no ratio is
    // positive.
    std::vector<std::int16_t> ratios;
    // Expected nibbler count per kind, in the same order as the ratios.
    std::vector<std::int32_t> counts;
};

// Half shares do not all round the same way. 10 split four ways is 2.5 each, yet the table expects
// 3, 2, 3, 2, so the counts still add to 10. Likewise 5 split three ways expects 2, 1, 2.
TEST(PopulationDivision, GivesEachKindItsShareAsTheExamplesShow) {
    const DivisionCase cases[] = {
        {9, {100}, {9}},
        {9, {100, 0}, {9, 0}},
        {9, {0, 100}, {0, 9}},
        {9, {0, 0, 0}, {9, 0, 0}},
        {3, {1, 1}, {2, 1}},
        {5, {1, 1, 1}, {2, 1, 2}},
        {10, {1, 1, 1, 1}, {3, 2, 3, 2}},
        {9, {100, 50}, {6, 3}},
        {7, {3, 1}, {5, 2}},
        {8, {1, 2, 3}, {1, 3, 4}},
    };
    // Besides each count, the loop checks that kinds get consecutive index ranges in kind order:
    // each non-empty kind starts at the sum of the counts before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N=" << c.n << " kinds=" << c.ratios.size());
        const PopulationDivision d = dividePopulation(c.n, c.ratios);
        std::int32_t expectedFirst = 0;
        for (std::size_t i = 0; i < c.ratios.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d.count(i), c.counts[i]);
            // An empty kind's kindFirst is not compared here, because empty ranges are marked
            // differently; the all-zero test below pins that marking.
            if (c.counts[i] > 0) {
                EXPECT_EQ(d.kindFirst[i], expectedFirst);
            }
            expectedFirst += c.counts[i];
        }
    }
}

// Kind 0 takes indices 0 to 5. The empty kinds 1 and 2 get first 6 and last 5, one past the end,
// so first exceeds last by one.
TEST(PopulationDivision, AllZeroRatiosGiveEveryoneToTheBuiltInKind) {
    const PopulationDivision d = dividePopulation(6, {0, 0, 0});
    EXPECT_EQ(d.kindFirst, (std::vector<std::int16_t>{0, 6, 6}));
    EXPECT_EQ(d.kindLast, (std::vector<std::int16_t>{5, 5, 5}));
}

// 4 split 1:0:1 gives 2, 0, 2. The empty middle kind still carries a range with first one greater
// than last.
TEST(PopulationDivision, ARatioOfZeroGetsNoNibblerBetweenOthers) {
    const PopulationDivision d = dividePopulation(4, {1, 0, 1});
    EXPECT_EQ(d.count(0), 2);
    EXPECT_TRUE(d.empty(1));
    EXPECT_EQ(d.kindFirst[1], d.kindLast[1] + 1);
    EXPECT_EQ(d.count(2), 2);
}

// The dialog keeps each ratio within 16 bits but not their sum; a sum beyond 32767 still divides.
TEST(PopulationDivision, RatiosWhoseSumExceeds16BitsStillDivide) {
    // 20000 + 20000 = 40000 does not fit in int16_t, yet 10 still splits 5 and 5.
    EXPECT_EQ(dividePopulation(10, {20000, 20000}).count(0), 5);
    // Three ratios of 32767 sum to 98301; a population of 3 gives exactly one nibbler to each.
    const PopulationDivision d = dividePopulation(3, {32767, 32767, 32767});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(d.count(i), 1);
}

// A hand-edited file may hold any 16-bit ratios: negative ones count as 0, the sum cannot
// overflow, and the kinds never get more nibblers than numberOfNibblers.
TEST(PopulationDivision, HostileRatiosNeverOverflowNorPassThePopulation) {
    // In the first case the two negative ratios count as zero, so 4 splits 2 and 2 between the two
    // positive kinds. In the 32767 case the odd population halves as 16384 then 16383.
    const DivisionCase cases[] = {
        {4, {32767, 32767, -32768, -32765}, {2, 2, 0, 0}},
        {1, {32767, -32766}, {1, 0}},
        {9, {-1, -5}, {9, 0}},  // all negative: as all zero, the built-in kind 0
        {9, {0, -3, 5}, {0, 0, 9}},
        {3, {-32768, 1, -32768, 1}, {0, 2, 0, 1}},
        {32767, {32767, -32768, 32767}, {16384, 0, 16383}},
        {0, {5, 5}, {0, 0}},  // no population: nobody
        {-7, {5, 5}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N=" << c.n << " kinds=" << c.ratios.size());
        const PopulationDivision d = dividePopulation(c.n, c.ratios);
        // Whatever the ratios, the counts must add up to the population, or to 0 when the
        // population is negative.
        std::int32_t total = 0;
        for (std::size_t i = 0; i < c.ratios.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d.count(i), c.counts[i]);
            total += d.count(i);
        }
        EXPECT_EQ(total, std::max<std::int32_t>(c.n, 0));
    }
    // 32767 kinds of ratio 32767: a sum beyond 2^30, one nibbler each.
    const PopulationDivision d = dividePopulation(32767, std::vector<std::int16_t>(32767, 32767));
    // ASSERT stops at the first wrong kind, so a failure does not print thousands of messages.
    for (std::size_t i = 0; i < 32767; ++i) ASSERT_EQ(d.count(i), 1) << i;
}

// Walking only the non-empty kinds, each must start where the previous one ended, and the last
// must end at n - 1. The ranges therefore tile 0 to n - 1 with no gap or overlap.
TEST(PopulationDivision, RangesAlwaysCoverThePopulationInOrder) {
    const std::vector<std::vector<std::int16_t>> ratioSets = {
        {100}, {1, 1}, {3, 1}, {0, 7, 0, 2}, {100, 50, 25, 1, 0, 9}, {32767, 1}, {1, 32767}, {5, 5, 5, 5, 5, 5, 5}};
    for (const auto& ratios : ratioSets) {
        // Populations run from 1, where most kinds must stay empty, up to 32767, the largest
        // int16_t.
        for (const std::int16_t n : std::initializer_list<std::int16_t>{1, 2, 3, 7, 9, 10, 33, 100, 1000, 32767}) {
            SCOPED_TRACE(::testing::Message() << "N=" << n << " kinds=" << ratios.size());
            const PopulationDivision d = dividePopulation(n, ratios);
            std::int32_t next = 0;
            for (std::size_t i = 0; i < ratios.size(); ++i) {
                if (d.empty(i)) continue;
                EXPECT_EQ(d.kindFirst[i], next);
                next = d.kindLast[i] + 1;
            }
            EXPECT_EQ(next, n);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Start positions

struct EdgeCase {
    // Shown by SCOPED_TRACE, so a failing case names itself.
    const char* name;
    // Point on the 1024 x 768 screen whose direction from the centre picks the edge.
    std::int16_t x;
    std::int16_t y;
    // Expected start: on the right edge x is the screen width, on the left edge x is minus the
    // nibbler width. On the top edge y is minus its height, on the bottom edge y is the screen
    // height. The other coordinate is the point's own.
    EdgePosition expected;
};

// Off the diagonals, the larger of the horizontal and vertical offsets from the centre picks the
// edge. The corner (0, 0) is 512 left and 384 up, so it goes to the left edge. On an exact
// diagonal the tie goes to the edge one turn clockwise: up-right goes to the right edge,
// down-right to the bottom, down-left to the left and up-left to the top. The centre itself goes
// to the top.
TEST(EdgePosition, StartsJustOutsideTheEdgeInTheDirectionOfThePoint) {
    // 1024 x 768: the centre is (512, 384); the nibbler is 40 x 30.
    const EdgeCase cases[] = {
        {"exact centre: above the top", 512, 384, {512, -30}},
        {"right and above", 522, 374, {1024, 374}},
        {"right and below", 522, 394, {522, 768}},
        {"left and below", 502, 394, {-40, 394}},
        {"left and above", 502, 374, {502, -30}},
        {"on the up-right diagonal: right edge", 612, 284, {1024, 284}},
        {"on the down-right diagonal: bottom edge", 612, 484, {612, 768}},
        {"on the down-left diagonal: left edge", 412, 484, {-40, 484}},
        {"on the up-left diagonal: top edge", 412, 284, {412, -30}},
        {"vertical centre line above", 512, 10, {512, -30}},
        {"vertical centre line below", 512, 700, {512, 768}},
        {"horizontal centre line right", 1000, 384, {1024, 384}},
        {"horizontal centre line left", 0, 384, {-40, 384}},
        {"top-left corner, wider than high: left edge", 0, 0, {-40, 0}},
        {"bottom-right corner, wider than high: right edge", 1023, 767, {1024, 767}},
        {"steeply above and right: top edge", 600, 0, {600, -30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edgePositionFor(c.x, c.y, 1024, 768, 40, 30), c.expected);
    }
}

TEST(EdgePosition, AnOddScreenSizeRoundsItsCentreToEven) {
    // 1025 / 2 = 512.5 and 769 / 2 = 384.5 both round to 512 and 384: (512, 384) is the centre.
    EXPECT_EQ(edgePositionFor(512, 384, 1025, 769, 48, 48), (EdgePosition{512, -48}));
    // 1023 / 2 = 511.5 rounds to 512: (511, 384) lies left of the centre.
    EXPECT_EQ(edgePositionFor(511, 384, 1023, 768, 48, 48), (EdgePosition{-48, 384}));
}

// RandomSource that returns queued values front first and counts how many were taken. Its queue
// must hold at least as many values as the code under test draws.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<double> values) : values_(std::move(values)) {}
    double draw() override {
        const double u = values_.front();
        values_.pop_front();
        ++draws;
        return u;
    }
    int draws = 0;

private:
    std::deque<double> values_;
};

// The first draw scales the screen width to a left coordinate and the second scales the height to
// a top. 0.5 x 1024 = 512 and 0.25 x 768 = 192 put the point straight above the centre, so the
// nibbler starts on the top edge at y = -48.
TEST(EdgePosition, DrawsTheLeftThenTheTop) {
    ScriptedRandom first({0.5, 0.25});  // (512, 192): straight above the centre
    EXPECT_EQ(randomEdgePosition(first, 1024, 768, 48, 48), (EdgePosition{512, -48}));
    // Exactly two draws are used, the left then the top.
    EXPECT_EQ(first.draws, 2);
    ScriptedRandom second({0.9, 0.5});  // floor(921.6) = 921, 384: right of the centre
    EXPECT_EQ(randomEdgePosition(second, 1024, 768, 48, 48), (EdgePosition{1024, 384}));
}

// ---------------------------------------------------------------------------------------------
// Layout of a strip

TEST(StripLayout, FollowsFromThePictureSize) {
    // Expected layout is {frames, frame width, frame height}.
    struct Case {
        std::int32_t w, h;
        StripLayout expected;
    };
    // The frame height is half the picture height, because the masks fill the lower half. For 100
    // x 48 the frame height is 24, 100 / 24 = 4.17 gives 4 frames, and each frame is 100 / 4 = 25
    // wide. For 103 x 48, 103 / 4 = 25.75 rounds up to 26, and 4 x 26 = 104 columns.
    const Case cases[] = {
        {192, 96, {4, 48, 48}},        {64, 64, {2, 32, 32}},
        {100, 48, {4, 25, 24}},                                // 4.17 frames
        {103, 48, {4, 26, 24}},                                // frames reach one column past the picture
        {110, 48, {5, 22, 24}},        {60, 48, {2, 30, 24}},  // 2.5 frames round to even
        {84, 48, {4, 21, 24}},                                 // 3.5 frames round to even
        {47, 94, {1, 47, 47}},         {50, 49, {2, 25, 24}},  // half of 49 rounds to even
        {50, 51, {2, 25, 26}},         {1, 3, {1, 1, 2}},
        {4096, 1024, {8, 512, 512}},  // the most pixels a strip may have
        {2048, 2048, {2, 1024, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        const auto layout = stripLayout(c.w, c.h);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(*layout, c.expected);
    }
}

// The 4 M bound is 4194304 pixels, met exactly by the accepted 4096 x 1024. 2048 x 2049 = 4196352
// and 8192 x 513 = 4202496 pass it. For 10 x 100 the frame height is 50, and 10 / 50 is not a
// whole frame. For 5 x 1, half of 1 rounds to even 0.
TEST(StripLayout, RefusesPicturesThatCannotServe) {
    const std::pair<std::int32_t, std::int32_t> refused[] = {
        {0, 96},      {192, 0},    {-4, 8},  // zero or negative size
        {8193, 96},   {96, 8193},            // wider or higher than 8192
        {2048, 2049}, {8192, 513},           // more than 4 M pixels
        {10, 100},                           // no whole frame
        {5, 1},                              // frames of height 0
    };
    for (const auto& [w, h] : refused) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        EXPECT_FALSE(stripLayout(w, h).has_value());
    }
}

// ---------------------------------------------------------------------------------------------
// The nibbler file and the image path

std::string platformPath(std::string path) {
    // Turns each '/' into the running platform's separator, so expected paths are written once for
    // every platform.
    for (char& c : path) {
        if (c == '/') c = testing::kPathSeparator;
    }
    return path;
}

// The nibbler file's folder ends at its last separator, whether '\' or '/'. Every separator in the
// folder and the image name comes out as the separator passed in.
TEST(ImagePath, JoinsTheNibblerFilesFolderAndTheImageName) {
    struct Case {
        const char* nibblerFile;
        const char* imageName;
        const char* expected;  // with "/" standing for the platform's separator
    };
    const Case cases[] = {
        {"C:\\Kinds\\ant.nibbler", "ant.bmp", "C:/Kinds/ant.bmp"},
        {"C:\\Kinds\\ant.nibbler", "Sub\\ant.bmp", "C:/Kinds/Sub/ant.bmp"},
        {"C:\\Kinds\\ant.nibbler", "Sub/ant.bmp", "C:/Kinds/Sub/ant.bmp"},
        {"/home/me/kinds/ant.nibbler", "Sub\\ant.bmp", "/home/me/kinds/Sub/ant.bmp"},
        {"/home/me/kinds/ant.nibbler", "ant.bmp", "/home/me/kinds/ant.bmp"},
        {"kinds/ant.nibbler", "ant.bmp", "kinds/ant.bmp"},
        // No folder in the path: the image is taken from the current folder, like the file.
        {"ant.nibbler", "ant.bmp", "ant.bmp"},
        {"ant.nibbler", "Sub\\ant.bmp", "Sub/ant.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nibblerFile);
        EXPECT_EQ(imagePathFor(c.nibblerFile, c.imageName, testing::kPathSeparator), platformPath(c.expected));
    }
}

// When a field is absent the mouth distance defaults to 20 and the minimum distance to 25. Fields
// may sit on separate lines or be separated by commas. A quoted name keeps its comma, and rounding
// is half to even: 20.5 gives 20 and 25.5 gives 26.
TEST(NibblerFile, ReadsTheImageNameAndBothDistances) {
    struct Case {
        const char* name;
        const char* content;
        NibblerFileFields expected;
    };
    const Case cases[] = {
        {"three lines, CR LF", "ant.bmp\r\n 12 \r\n 30 \r\n", {"ant.bmp", 12, 30, true}},
        {"three lines, LF", "ant.bmp\n12\n30\n", {"ant.bmp", 12, 30, true}},
        {"blanks in front of fields", "   ant.bmp\r\n   12\r\n\t30\r\n", {"ant.bmp", 12, 30, true}},
        {"one line, commas", "ant.bmp, 12, 30\r\n", {"ant.bmp", 12, 30, true}},
        {"anything after the third field is ignored",
         "ant.bmp\r\n12\r\n30\r\nextra\r\n99\r\n",
         {"ant.bmp", 12, 30, true}},
        {"only the image name", "ant.bmp\r\n", {"ant.bmp", 20, 25, true}},
        {"no line end at all", "ant.bmp", {"ant.bmp", 20, 25, true}},
        {"image name and mouth distance", "ant.bmp\r\n 7 \r\n", {"ant.bmp", 7, 25, true}},
        {"a field that is no number keeps its default", "ant.bmp\r\nabc\r\n30\r\n", {"ant.bmp", 20, 30, true}},
        {"a number too wide for 16 bits keeps its default", "ant.bmp\r\n40000\r\n-3\r\n", {"ant.bmp", 20, -3, true}},
        {"a quoted name may hold a comma", "\"ant, red.bmp\"\r\n12\r\n30\r\n", {"ant, red.bmp", 12, 30, true}},
        {"a name with a subfolder", "Sub\\ant.bmp\r\n12\r\n30\r\n", {"Sub\\ant.bmp", 12, 30, true}},
        {"blanks after the name are dropped", "ant.bmp  \r\n12\r\n30\r\n", {"ant.bmp", 12, 30, true}},
        {"a fraction rounds to even", "ant.bmp\r\n 20.5 \r\n 25.5 \r\n", {"ant.bmp", 20, 26, true}},
        {"empty file", "", {"", 20, 25, true}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes kind.nibbler in the same folder, with that case's content.
        const NibblerFileFields f = readNibblerFile(folder.file("kind.nibbler", c.content));
        EXPECT_EQ(f.imageName, c.expected.imageName);
        EXPECT_EQ(f.mouthDist, c.expected.mouthDist);
        EXPECT_EQ(f.minDist, c.expected.minDist);
        // Any file that exists counts as opened, even an empty one; only the missing file gives
        // false.
        EXPECT_TRUE(f.opened);
    }
    EXPECT_FALSE(readNibblerFile((folder.path() / "missing.nibbler").string()).opened);
}

// Numbers that would take the run's 16-bit arithmetic out of range are refused as the file is
// read: both distances go back to 20 and 25, and the reason is named.
TEST(NibblerFile, RefusesDistancesBeyondTheirBoundsAndKeepsThoseWithin) {
    // Accepted bounds from the table: the mouth distance runs from -4096 to 4096 and the collision
    // radius from -16384 to 16383. One value out of bounds resets both distances to 20 and 25, not
    // just the bad one.
    struct Case {
        const char* content;
        std::int16_t mouth, minimum;  // what the fields hold afterwards
        const char* refused;          // part of the reason, or "" when accepted
    };
    // Rounding comes before the bound check. 4096.5 rounds to even 4096 and is kept; 4097.5 rounds
    // to 4098, which is refused and named.
    const Case cases[] = {
        {"ant.bmp\n4096\n16383\n", 4096, 16383, ""},
        {"ant.bmp\n-4096\n-16384\n", -4096, -16384, ""},
        {"ant.bmp\n0\n0\n", 0, 0, ""},
        {"ant.bmp\n4097\n30\n", 20, 25, "mouth distance 4097"},
        {"ant.bmp\n-4097\n30\n", 20, 25, "mouth distance -4097"},
        {"ant.bmp\n32000\n30\n", 20, 25, "mouth distance 32000"},
        {"ant.bmp\n-32768\n30\n", 20, 25, "mouth distance -32768"},
        {"ant.bmp\n12\n16384\n", 20, 25, "collision radius 16384"},
        {"ant.bmp\n12\n-16385\n", 20, 25, "collision radius -16385"},
        {"ant.bmp\n12\n32767\n", 20, 25, "collision radius 32767"},
        {"ant.bmp\n32767\n32767\n", 20, 25, "mouth distance 32767"},
        {"ant.bmp\n 4096.4 \n 16383.4 \n", 4096, 16383, ""},  // fractions round first
        {"ant.bmp\n 4096.5 \n", 4096, 25, ""},                // ties to even
        {"ant.bmp\n 4097.5 \n", 20, 25, "mouth distance 4098"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const NibblerFileFields f = readNibblerFile(folder.file("kind.nibbler", c.content));
        EXPECT_EQ(f.imageName, "ant.bmp");
        EXPECT_EQ(f.mouthDist, c.mouth);
        EXPECT_EQ(f.minDist, c.minimum);
        // An empty expected reason marks an accepted case, whose refused text must then be empty.
        if (*c.refused == '\0') {
            EXPECT_TRUE(f.refused.empty()) << f.refused;
        } else {
            EXPECT_NE(f.refused.find(c.refused), std::string::npos) << f.refused;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loading a kind

// A 64 x 64 strip: two 32 x 32 frames, each a coloured square on black, masks beneath.
Surface twoFrameStrip() {
    // Black 64 x 64 picture. The lower half is painted white, each upper 32 x 32 frame gets a
    // coloured 16 x 16 square, and black squares are cut into the white directly beneath each
    // coloured one.
    Surface s(64, 64, 0);
    s.fill({0, 32, 64, 32}, 0xFFFFFF);
    s.fill({8, 8, 16, 16}, 0x336699);
    s.fill({40, 8, 16, 16}, 0x996633);
    s.fill({8, 40, 16, 16}, 0);
    s.fill({40, 40, 16, 16}, 0);
    return s;
}

// Passes the test platform's separator, and by default checks files on disk, so each test only
// names what differs.
NibblerKind loadKind(const std::string& nibblerFile, const PictureLoader& loader,
                     const FileExists& fileExists = testing::existsOnDisk) {
    return loadNibblerKind(nibblerFile, loader, fileExists, testing::kPathSeparator);
}

// The fall back is always builtinNibbler() cut into four 48 x 48 frames, whatever kind failed.
void expectBuiltIn(const NibblerKind& kind) {
    EXPECT_TRUE(kind.builtIn);
    EXPECT_EQ(kind.image, builtinNibbler());
    EXPECT_EQ(kind.frames, 4);
    EXPECT_EQ(kind.frameWidth, 48);
    EXPECT_EQ(kind.frameHeight, 48);
}

// The default name never reaches the loader: no picture is requested, and the distances are the
// defaults with no problem reported.
TEST(LoadNibblerKind, TheDefaultEntryIsTheBuiltInKind) {
    const BmpLoader loader;
    const NibblerKind kind = loadKind(kDefaultNibblerName, loader);
    expectBuiltIn(kind);
    EXPECT_EQ(kind.mouthDist, 20);
    EXPECT_EQ(kind.minDist, 25);
    EXPECT_TRUE(kind.problem.empty());
    EXPECT_TRUE(loader.requested.empty());
}

TEST(LoadNibblerKind, LoadsTheImageBesideOrBelowTheNibblerFile) {
    struct Case {
        const char* name;
        const char* imageName;
        const char* imageFile;
    };
    const Case cases[] = {
        {"beside", "ant.bmp", "Kinds/ant.bmp"},
        {"in a subfolder, Windows separator", "Sub\\ant.bmp", "Kinds/Sub/ant.bmp"},
        {"in a subfolder, slash", "Sub/ant.bmp", "Kinds/Sub/ant.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so an image written by one case cannot satisfy another.
        TempFolder folder;
        std::filesystem::create_directories(folder.path() / "Kinds/Sub");
        testing::writeBmp(folder.path() / c.imageFile, twoFrameStrip());
        const std::string file = folder.file("Kinds/ant.nibbler", std::string(c.imageName) + "\r\n 12 \r\n 30 \r\n");
        const BmpLoader loader;
        const NibblerKind kind = loadKind(file, loader);
        EXPECT_FALSE(kind.builtIn) << kind.problem;
        EXPECT_TRUE(kind.problem.empty());
        // The loaded image must match the strip pixel for pixel, and its 64 x 64 size must give
        // two 32 x 32 frames.
        EXPECT_EQ(kind.image, twoFrameStrip());
        EXPECT_EQ(kind.layout(), (StripLayout{2, 32, 32}));
        EXPECT_EQ(kind.mouthDist, 12);
        EXPECT_EQ(kind.minDist, 30);
        EXPECT_TRUE(kind.strips.empty());
    }
}

// NIBBLERS_FIXTURES names the test data folder. The fixture's backslash subfolder and CR LF line
// ends must load the same on every platform.
TEST(LoadNibblerKind, ACommittedWindowsMadeKindLoadsOnEveryPlatform) {
    // Kinds/beetle.nibbler names "Sub\beetle.bmp", with CR LF line ends.
    const std::string file = std::string(NIBBLERS_FIXTURES) + "/kinds/Kinds/beetle.nibbler";
    const BmpLoader loader;
    const NibblerKind kind = loadKind(file, loader);
    EXPECT_FALSE(kind.builtIn) << kind.problem;
    EXPECT_EQ(kind.layout(), (StripLayout{4, 24, 24}));
    EXPECT_EQ(kind.image.get(12, 12), 0xC83C28u);  // the first frame's red diamond
    // With 24-pixel frames, row 36 is 24 rows below row 12, in the mask half beneath the first
    // frame.
    EXPECT_EQ(kind.image.get(12, 36), 0x000000u);  // its mask
    EXPECT_EQ(kind.mouthDist, 18);
    EXPECT_EQ(kind.minDist, 22);
}

// A file naming only its picture still loads that picture as its own kind, with both distances at
// their defaults.
TEST(LoadNibblerKind, AFileListingOnlyTheImageNameGets20And25) {
    TempFolder folder;
    testing::writeBmp(folder.path() / "ant.bmp", twoFrameStrip());
    const BmpLoader loader;
    const NibblerKind kind = loadKind(folder.file("ant.nibbler", "ant.bmp\r\n"), loader);
    EXPECT_FALSE(kind.builtIn);
    EXPECT_EQ(kind.mouthDist, 20);
    EXPECT_EQ(kind.minDist, 25);
}

// The picture falls back, but the distances keep whatever the file supplied. So an undecodable
// image with mouth distance 9 keeps 9 and the default 25.
TEST(LoadNibblerKind, ABrokenKindUsesTheBuiltInPictureWithTheDistancesItRead) {
    TempFolder folder;
    folder.file("garbage.bmp", "this is not a picture");
    struct Case {
        const char* name;
        std::string nibblerFile;
        std::int16_t mouth, minimum;
    };
    const Case cases[] = {
        {"no nibbler file", (folder.path() / "missing.nibbler").string(), 20, 25},
        {"the image is missing", folder.file("a.nibbler", "nothere.bmp\r\n 12 \r\n 30 \r\n"), 12, 30},
        {"the image does not decode", folder.file("b.nibbler", "garbage.bmp\r\n 9 \r\n"), 9, 25},
        {"no image name at all", folder.file("c.nibbler", ""), 20, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BmpLoader loader;
        const NibblerKind kind = loadKind(c.nibblerFile, loader);
        expectBuiltIn(kind);
        EXPECT_EQ(kind.mouthDist, c.mouth);
        EXPECT_EQ(kind.minDist, c.minimum);
        EXPECT_FALSE(kind.problem.empty());
    }
}

// Refusal happens while the file is read, before any picture is loaded. -5000 passes the mouth
// bound of -4096 even though it fits in 16 bits.
TEST(LoadNibblerKind, AKindWithHostileDistancesIsBrokenAndFallsBackToTheBuiltInKind) {
    TempFolder folder;
    testing::writeBmp(folder.path() / "ant.bmp", twoFrameStrip());
    const char* const contents[] = {"ant.bmp\r\n 32000 \r\n 30 \r\n", "ant.bmp\r\n 12 \r\n 20000 \r\n",
                                    "ant.bmp\r\n -5000 \r\n -20000 \r\n"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        const BmpLoader loader;
        const NibblerKind kind = loadKind(folder.file("ant.nibbler", content), loader);
        expectBuiltIn(kind);
        EXPECT_EQ(kind.mouthDist, 20);
        EXPECT_EQ(kind.minDist, 25);
        EXPECT_NE(kind.problem.find("beyond"), std::string::npos) << kind.problem;
        EXPECT_TRUE(loader.requested.empty());  // its picture is not even loaded
    }
}

// MapLoader serves a surface of the declared size at the exact path imagePathFor produces, so no
// real file is needed. The problem must name both the size and that path. 4096 x 4097 stays within
// 8192 a side but holds 16781312 pixels.
TEST(LoadNibblerKind, APictureOfAbsurdOrZeroSizeUsesTheBuiltInPicture) {
    TempFolder folder;
    const std::string file = folder.file("big.nibbler", "big.bmp\r\n 12 \r\n 30 \r\n");
    const std::string imagePath = imagePathFor(file, "big.bmp", testing::kPathSeparator);
    const struct {
        std::int32_t w, h;
        const char* problem;
    } cases[] = {
        {8193, 2, "it declares 8193 x 2 pixels, more than 8192 pixels a side"},
        {4096, 4097, "it declares 4096 x 4097 pixels, more than the 4194304 pixels"},
        {2048, 2049, "it declares 2048 x 2049 pixels, more than the 4194304 pixels"},
        {10, 100, "is 10 x 100 pixels, not a usable strip"},
        {5, 1, "is 5 x 1 pixels, not a usable strip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        MapLoader loader;
        loader.pictures[imagePath] = Surface(c.w, c.h, 0x123456);
        const NibblerKind kind = loadKind(file, loader);
        expectBuiltIn(kind);
        EXPECT_EQ(kind.mouthDist, 12);
        EXPECT_EQ(kind.minDist, 30);
        EXPECT_NE(kind.problem.find(c.problem), std::string::npos) << kind.problem;
        EXPECT_NE(kind.problem.find(imagePath), std::string::npos) << kind.problem;
    }
    // A loader that hands back an empty picture without naming an error.
    MapLoader empty;
    empty.pictures[imagePath] = Surface(0, 10);
    expectBuiltIn(loadKind(file, empty));
}

// One loader serves both loads. Its single recorded request means the nameless file asked for no
// picture at all, rather than reusing ant.bmp from the previous load.
TEST(LoadNibblerKind, AKindNeverInheritsThePreviousKindsImageOrName) {
    TempFolder folder;
    testing::writeBmp(folder.path() / "ant.bmp", twoFrameStrip());
    const std::string good = folder.file("ant.nibbler", "ant.bmp\r\n 12 \r\n 30 \r\n");
    // Beside the same image, a file whose name field is empty.
    const std::string nameless = folder.file("nameless.nibbler", "\r\n 5 \r\n 6 \r\n");
    const BmpLoader loader;
    const NibblerKind first = loadKind(good, loader);
    ASSERT_FALSE(first.builtIn);
    const NibblerKind second = loadKind(nameless, loader);
    expectBuiltIn(second);
    EXPECT_EQ(second.mouthDist, 5);
    EXPECT_EQ(second.minDist, 6);
    EXPECT_NE(second.problem.find("names no image"), std::string::npos) << second.problem;
    EXPECT_EQ(loader.requested.size(), 1u);  // no picture is even asked for
}

// What stands at a nibbler file's path is named: a folder or a pipe is not "no file", and a
// pipe or a device is never opened (a pipe would wait for a writer, /dev/zero never ends).
TEST(LoadNibblerKind, ASpecialFileNamedAsANibblerFileIsReportedForWhatItIs) {
    // Each path runs twice, with the on-disk test and with one that claims everything exists. The
    // message must be the same both times, so what stands at the path is found by looking at it,
    // not from the FileExists answer.
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "folder.nibbler");
    // 70000 blank bytes after valid content put the file past the 65536-byte limit, even though
    // its fields would read correctly.
    const std::string large = folder.file("large.nibbler", "ant.bmp\r\n 12 \r\n 30 \r\n" + std::string(70000, ' '));
    struct Case {
        std::string path;
        const char* problem;
    };
    std::vector<Case> cases = {
        {(folder.path() / "missing.nibbler").string(), "no file "},
        {(folder.path() / "folder.nibbler").string(), " is a folder, not a file"},
        {large, " is larger than 65536 bytes"},
    };
#ifndef _WIN32
    const std::string pipe = (folder.path() / "pipe.nibbler").string();
    // mkfifo is POSIX only, so the pipe and /dev/zero cases are added only outside Windows.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back({pipe, " is a pipe, a device or a socket, not a file"});
    cases.push_back({"/dev/zero", " is a pipe, a device or a socket, not a file"});
#endif
    const FileExists everythingExists = [](const std::string&) { return true; };
    for (const auto& c : cases) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.path << (exists ? ", said to exist" : ", said to be missing"));
            const BmpLoader loader;
            const NibblerKind kind =
                loadKind(c.path, loader, exists ? everythingExists : FileExists(testing::existsOnDisk));
            expectBuiltIn(kind);
            EXPECT_NE(kind.problem.find(c.path), std::string::npos) << kind.problem;
            EXPECT_NE(kind.problem.find(c.problem), std::string::npos) << kind.problem;
            // None of these paths gets as far as asking for a picture.
            EXPECT_TRUE(loader.requested.empty());
        }
    }
}

TEST(LoadNibblerKind, WithoutAFileTestEveryFileCountsAsMissing) {
    const BmpLoader loader;
    // An empty FileExists still gives the built-in kind rather than an error.
    expectBuiltIn(loadKind("/somewhere/ant.nibbler", loader, FileExists{}));
}

}  // namespace
}  // namespace nib
