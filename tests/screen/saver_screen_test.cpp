/*
 * Checks the saver screen against what a run must show, from start-up on a captured desktop
 * through eating, collisions, hostile kind files and composing into a shell's lent memory, to
 * seeded runs compared tick by tick with reference::ReferenceScreen in its Literal rotation. Each
 * test builds a FixedWorld, whose seed, file set and picture loader stand in for the machine.
 * KindFiles writes nibbler files into a temporary folder and registers them and their pictures
 * with that world. drawnStrip supplies the pictures. Tests that compare two screens build two
 * worlds from one seed, so both consume the same random draws in the same order.
 */
#include "screen/saver_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <span>
#include <vector>

#include "support/temp_folder.hpp"
#include "engine/sprite.hpp"
#include "reference/reference_screen.hpp"
#include "kinds/kinds.hpp"
#include "screen/saver_model.hpp"
#include "support/literal_run_support.hpp"
#include "support/screen_test_support.hpp"

namespace nib {
namespace {

using testing::FixedWorld;
using testing::patterned;
using testing::TempFolder;

// A nibbler strip drawn on the spot: per frame an oval body with a stripe that moves with the
// frame, on black, and its mask beneath. `height` may be odd: the mask's last row then lies
// outside the picture.
Surface drawnStrip(std::int32_t frameWidth, std::int32_t frames, std::int32_t height, Pixel body) {
    // Half the height: picture rows are 0 to h-1 and mask rows h to 2h-1. For height 43, h is 21,
    // so the mask fills rows 21 to 41 and row 42 keeps the black fill.
    const std::int32_t h = height / 2;
    Surface strip(frameWidth * frames, height, 0x000000);
    for (std::int32_t f = 0; f < frames; ++f) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < frameWidth; ++x) {
                // The oval is 0.6 of the frame wide (radius 0.3 of frameWidth) and 0.9 of the
                // picture rows high (radius 0.45 of h), centred in the frame.
                const double dx = (x - frameWidth / 2.0) / (frameWidth * 0.3);
                const double dy = (y - h / 2.0) / (h * 0.45);
                const bool opaque = dx * dx + dy * dy <= 1.0;
                // Rows with (y + 3f) divisible by 5 carry the stripe, so it shifts 3 rows per
                // frame and the frames differ.
                const Pixel stripe = ((y + 3 * f) % 5 == 0) ? 0x202020 : 0;
                // Adding x gives each column its own colour: body 0x804000 at x 5 on a stripe row
                // is (0xA06020) + 5 = 0xA06025. Pixels outside the oval stay black.
                strip.set(f * frameWidth + x, y, opaque ? (body | stripe) + static_cast<Pixel>(x) : 0x000000);
                // The mask is black under opaque pixels and white where the nibbler is
                // transparent.
                strip.set(f * frameWidth + x, h + y, opaque ? 0x000000 : 0xFFFFFF);
            }
        }
    }
    return strip;
}

// Nibbler files and their pictures in a temporary folder, served by the world's loader.
class KindFiles {
public:
    explicit KindFiles(FixedWorld& world) : world_(world) {}

    // Writes a three-line nibbler file (picture name, mouth distance, collision distance),
    // registers it and the image path that imagePathFor resolves from it in the world's file set,
    // and gives the picture to the world's loader under that path. The returned file path is what
    // Settings::nibblerKinds names.
    std::string add(const std::string& name, Surface picture, int mouthDist, int minDist) {
        const std::string file = (folder_ / (name + ".nibbler")).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any start-up reads it.
        std::ofstream(file) << name << ".bmp\n" << mouthDist << "\n" << minDist << "\n";
        world_.files.insert(file);
        const std::string image = imagePathFor(file, name + ".bmp", testing::kPathSeparator);
        world_.files.insert(image);
        world_.loader.pictures[image] = std::move(picture);
        return file;
    }

private:
    // The world must outlive this object; the folder and its files go when it is destroyed.
    FixedWorld& world_;
    TempFolder folder_;
};

using testing::expectSameNibblers;

TEST(SaverScreenStartUp, ShowsTheCapturedDesktopAndTakesItsSizeAsTheScreen) {
    FixedWorld world;
    const Surface desktop = patterned(320, 200);
    SaverScreen screen(Settings{}, desktop, world.environment());
    EXPECT_EQ(screen.screenWidth(), 320);
    EXPECT_EQ(screen.screenHeight(), 200);
    // Before any tick the frame is the desktop unchanged; default Settings give 9 nibblers.
    EXPECT_EQ(screen.frame(), desktop);
    EXPECT_EQ(screen.nibblers().size(), 9u);
}

TEST(SaverScreenStartUp, CreatesTheNibblersKindByKindJustOutsideTheEdgesInTheOrderOfTheDraws) {
    FixedWorld world(7);
    KindFiles files(world);
    Settings s;
    s.numberOfNibblers = 12;
    s.numberOfAngles = 8;
    s.hunger = 70;
    // Ratios 1:2:1 of 12 nibblers give 3, 6 and 3, the counts in the hand-made table below.
    s.nibblerKinds = {{kDefaultNibblerName, 1},
                      {files.add("ant", drawnStrip(32, 3, 64, 0x804000), 12, 14), 2},
                      {files.add("bee", drawnStrip(20, 2, 40, 0x0040C0), 8, 9), 1}};
    SaverScreen screen(s, patterned(400, 300), world.environment());

    // The same draws, made by hand: kind by kind, for each nibbler its start, then its own draws.
    FixedWorld again(7);
    // A host reporting the 400 x 300 desktop; its eat does nothing, as these sprites are never
    // ticked.
    struct Host final : SpriteHost {
        std::int32_t screenWidth() const override { return 400; }
        std::int32_t screenHeight() const override { return 300; }
        void eat(std::int16_t, std::int16_t, std::int16_t) override {}
    } host;
    const struct {
        std::int16_t w, h, frames, mouth, minDist;
        int count;
    } kinds[] = {{48, 48, 4, 20, 25, 3}, {32, 32, 3, 12, 14, 6}, {20, 20, 2, 8, 9, 3}};
    std::vector<Sprite> expected;
    for (const auto& k : kinds) {
        for (int n = 0; n < k.count; ++n) {
            const EdgePosition p = randomEdgePosition(again.random, 400, 300, k.w, k.h);
            expected.push_back(Sprite::createSprite({&host, &again.random, 70}, p.left, p.top, k.w, k.h, 8, k.frames, 1,
                                                    k.mouth, k.minDist));
        }
    }
    expectSameNibblers(screen.nibblers(), expected);
    for (const Sprite& n : screen.nibblers()) {
        // Each nibbler starts exactly one sprite size beyond one edge: left at -Width or 400, or
        // top at -Height or 300.
        const bool outside = n.left == -n.Width || n.left == 400 || n.top == -n.Height || n.top == 300;
        EXPECT_TRUE(outside) << n.left << ", " << n.top;
    }
    const SaverModel& m = screen.model();
    // kindOf holds each nibbler's kind index in creation order, kind by kind.
    EXPECT_EQ(m.kindOf, (std::vector<std::int16_t>{0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2}));
    // Every kind, the built-in one included, has one strip per heading: 8 here.
    for (const NibblerKind& k : m.kinds) EXPECT_EQ(k.strips.size(), 8u);
}

TEST(SaverScreenStartUp, BuildsNoStripsForAKindWithoutNibblers) {
    FixedWorld world;
    Settings s;
    s.nibblerKinds = {{kDefaultNibblerName, 0}, {kDefaultNibblerName, 5}};
    SaverScreen screen(s, patterned(100, 100), world.environment());
    EXPECT_TRUE(screen.model().kinds[0].strips.empty());
    // Kind 1 takes all 5 nibblers and gets strips for the 16 headings of default Settings.
    EXPECT_EQ(screen.model().kinds[1].strips.size(), 16u);
}

TEST(SaverScreenStartUp, SettingsOnlyAHandEditedFileHoldsStillGiveARunningSaver) {
    struct Case {
        const char* what;
        std::int16_t nibblers;
        std::size_t kinds;  // each the built-in one
        std::int32_t width, height;
        std::size_t expectedNibblers;
    };
    const Case cases[] = {
        {"no nibblers", 0, 1, 64, 48, 0},
        {"a negative population", -5, 1, 64, 48, 0},
        {"no kinds: the built-in one", 4, 0, 64, 48, 4},
        {"more kinds than nibblers", 4, 7, 64, 48, 4},
        {"an empty desktop", 3, 1, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedWorld world;
        Settings s;
        s.numberOfNibblers = c.nibblers;
        // Each case repeats the built-in kind with ratio 100; with zero entries the list is empty
        // and the built-in kind still serves, giving 4 nibblers.
        s.nibblerKinds.assign(c.kinds, KindEntry{kDefaultNibblerName, 100});
        const Surface desktop = patterned(c.width, c.height);
        SaverScreen screen(s, desktop, world.environment());
        EXPECT_EQ(screen.nibblers().size(), c.expectedNibblers);
        // Each case must survive 20 ticks; with no nibblers nothing may change on screen.
        for (int t = 0; t < 20; ++t) screen.animate();
        if (c.expectedNibblers == 0) {
            EXPECT_EQ(screen.frame(), desktop);
        }
    }
}

TEST(SaverScreenStartUp, AMissingOrBrokenImageEatsToTheColorForThisRunOnly) {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "broken" : "missing");
        FixedWorld world;
        if (exists) {
            world.files.insert("eat.jpg");
            world.loader.broken.insert("eat.jpg");
        }
        Settings s;
        s.eatMode = 1;
        s.imageFilename = "eat.jpg";
        s.colorMode = 1;
        s.backgroundColor = 0x0000FF;  // red
        SaverScreen screen(s, Surface(50, 40, 0), world.environment());
        // The fallback shows in the screen's eatMode only; the model's settings keep 1, so nothing
        // is written back.
        EXPECT_EQ(screen.eatMode(), 0);
        EXPECT_EQ(screen.model().settings.eatMode, 1);
        screen.eat(10, 10, 2);
        screen.screen_refresh();
        // Settings colour 0x0000FF shows as pixel 0xFF0000: the byte order differs between the
        // settings colour and a pixel.
        EXPECT_EQ(screen.frame().get(10, 10), 0xFF0000u);
    }
}

TEST(SaverScreenEating, PaintsTheEatColorOrTheLayerIntoTheWorkingDesktopAndShowsItWithTheNextFrame) {
    FixedWorld world;
    world.desktopColor = pixelFromColorRef(0x00336699);
    Settings color;
    color.numberOfNibblers = 1;
    // Default colour mode eats to the world's desktop colour.
    SaverScreen screen(color, Surface(60, 50, 0x010101), world.environment());
    EXPECT_EQ(screen.eatColor(), pixelFromColorRef(0x00336699));
    screen.eat(30, 25, 3);
    // eat writes only the working desktop; the frame shows it after the next refresh.
    EXPECT_EQ(screen.frame().get(30, 25), 0x010101u);  // not shown yet
    EXPECT_EQ(screen.model().desktop.get(30, 25), pixelFromColorRef(0x00336699));
    Rect changed;
    for (const Rect& r : screen.screen_refresh()) changed = unite(changed, r);
    EXPECT_EQ(screen.frame().get(30, 25), pixelFromColorRef(0x00336699));
    // The union of the refreshed rectangles must cover the 7 x 7 box from 27,22, that is 30 - 3 to
    // 30 + 3 across and 25 - 3 to 25 + 3 down.
    EXPECT_EQ(intersect(changed, {27, 22, 7, 7}), (Rect{27, 22, 7, 7}));

    FixedWorld imageWorld;
    // The eaten layer is as large as the desktop, so frame pixels can be compared to picture
    // pixels at the same coordinates.
    const Surface picture = patterned(60, 50, 8);
    imageWorld.addPicture("eat.png", picture);
    Settings image;
    image.eatMode = 1;
    image.imageFilename = "eat.png";
    image.imageMode = 1;
    SaverScreen eating(image, Surface(60, 50, 0), imageWorld.environment());
    eating.eat(5, 6, 1);
    eating.screen_refresh();
    EXPECT_EQ(eating.frame().get(5, 6), picture.get(5, 6));
    EXPECT_EQ(eating.frame().get(6, 6), picture.get(6, 6));
    // With radius 1 the side neighbour 6,6 is eaten but the diagonal 6,7 is not, so the eaten area
    // is not the full 3 x 3 square.
    EXPECT_EQ(eating.frame().get(6, 7), 0u);
}

TEST(SaverScreenTick, CollisionAvoidanceRunsOnlyWhenTheSettingIsOne) {
    Settings s;
    s.numberOfNibblers = 60;
    s.hunger = 0;
    // Each run gets a fresh world with seed 3 and only collisionDetection changes, so any
    // difference comes from that setting alone.
    auto run = [&](std::int16_t collisionDetection) {
        FixedWorld world(3);
        s.collisionDetection = collisionDetection;
        SaverScreen screen(s, patterned(200, 150), world.environment());
        for (int t = 0; t < 40; ++t) screen.animate();
        return screen.nibblers();
    };
    const std::vector<Sprite> off = run(0);
    const std::vector<Sprite> two = run(2);
    const std::vector<Sprite> on = run(1);
    // A setting of 2 must behave exactly as 0; 1 must change some heading or position within 40
    // ticks.
    expectSameNibblers(off, two);
    bool differs = false;
    for (std::size_t i = 0; i < on.size(); ++i) differs |= on[i].curNAng != off[i].curNAng || on[i].left != off[i].left;
    EXPECT_TRUE(differs);
}

// A nibbler file whose numbers would overflow the tick (a mouth 32000 pixels away, collision radii
// whose sum leaves 16 bits) gives a broken kind, not a failing run: its nibblers are built-in ones
// with the default distances, and they eat.
TEST(SaverScreenHostileKinds, RunAndEatAsTheBuiltInKind) {
    const struct {
        const char* name;
        int mouthDist, minDist;
    } cases[] = {{"mouth 32000", 32000, 25}, {"mouth -32768", -32768, 25}, {"radius 20000", 20, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedWorld world(5);
        KindFiles files(world);
        Settings s;
        s.numberOfNibblers = 30;
        s.hunger = 100;
        s.colorMode = 1;
        s.backgroundColor = 0x00FF00FF;
        // The built-in kind has ratio 0, so all 30 nibblers belong to the broken kind and must
        // carry the built-in size and distances.
        s.nibblerKinds = {{kDefaultNibblerName, 0},
                          {files.add("wild", drawnStrip(32, 3, 64, 0x804000), c.mouthDist, c.minDist), 1}};
        const Surface desktop = patterned(320, 240, 4);
        SaverScreen screen(s, desktop, world.environment());
        ASSERT_EQ(screen.model().kinds.size(), 2u);
        const NibblerKind& wild = screen.model().kinds[1];
        EXPECT_TRUE(wild.builtIn);
        EXPECT_FALSE(wild.problem.empty());
        for (const Sprite& n : screen.nibblers()) {
            EXPECT_EQ(n.mouthDist, 20);
            EXPECT_EQ(n.minDist, 25);
            EXPECT_EQ(n.Width, 48);
        }
        // 300 ticks must pass without an exception from the out-of-range distances.
        for (int t = 0; t < 300; ++t) ASSERT_NO_THROW(screen.animate()) << "tick " << t;
        std::int64_t eaten = 0;
        for (std::int32_t y = 0; y < 240; ++y) {
            // 0x00FF00FF reads the same in either byte order, so eaten pixels equal 0xFF00FF in
            // the desktop.
            for (std::int32_t x = 0; x < 320; ++x) eaten += screen.model().desktop.get(x, y) == 0xFF00FFu;
        }
        EXPECT_GT(eaten, 100);
    }
}

// The distances at their bounds keep every formula of a run within 16 bits on the widest screen
// they are made for: mouths reaching far beyond the nibblers, and radii whose sums fill 16 bits.
TEST(SaverScreenHostileKinds, DistancesAtTheirBoundsRunOnAScreen16384PixelsWide) {
    // Four runs: mouth at plus and minus kMaxMouthDist, each with the largest and the smallest
    // collision distance.
    for (const int mouthDist : {int{kMaxMouthDist}, -int{kMaxMouthDist}}) {
        for (const int minDist : {int{kMaxMinDist}, int{kMinMinDist}}) {
            SCOPED_TRACE(::testing::Message() << "mouth " << mouthDist << ", radius " << minDist);
            FixedWorld world(9);
            KindFiles files(world);
            Settings s;
            s.numberOfNibblers = 200;
            s.hunger = 100;
            s.nibblerKinds = {{kDefaultNibblerName, 1},
                              {files.add("far", drawnStrip(40, 2, 80, 0x00A040), mouthDist, minDist), 3}};
            // 16384 is the widest desktop these distances are bounded for.
            SaverScreen screen(s, Surface(16384, 40, 0x102030), world.environment());
            // The kind must be accepted at its bounds, or the run would only exercise the built-in
            // distances; the problem text is printed if not.
            ASSERT_FALSE(screen.model().kinds[1].builtIn) << screen.model().kinds[1].problem;
            for (int t = 0; t < 200; ++t) ASSERT_NO_THROW(screen.animate()) << "tick " << t;
        }
    }
}

// A shell's memory as a frame target: rows `stride` pixels long, and what was presented.
class LentMemory final : public FrameTarget {
public:
    // The memory holds stride times height pixels, all set to fill, so padding past the width can
    // be checked later.
    LentMemory(std::int32_t width, std::int32_t height, std::int32_t stride, Pixel fill)
        : memory(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), fill),
          width_(width),
          height_(height),
          stride_(stride) {}
    // A view of the memory at the current width and height with the fixed stride.
    SurfaceView acquire() override { return {memory.data(), width_, height_, stride_}; }
    void present(std::span<const Rect> changed) override {
        // Keeps the rectangles of the latest present and counts every present.
        presented.assign(changed.begin(), changed.end());
        ++presents;
    }
    // Changes only the reported size, not the memory, so the screen sees a target whose size no
    // longer matches the desktop.
    void resize(std::int32_t width, std::int32_t height) {
        width_ = width;
        height_ = height;
    }

    std::vector<Pixel> memory;
    std::vector<Rect> presented;
    int presents = 0;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t stride_;
};

// Two runs from the same seed on the same desktop, one of them composing into lent memory.
class SaverScreenLentFrame : public ::testing::Test {
protected:
    // Both worlds use seed 11 and the same settings and desktop, so the two screens must run
    // identically.
    SaverScreenLentFrame() {
        s.numberOfNibblers = 40;
        s.hunger = 90;
    }
    Settings s;
    const Surface desktop = patterned(160, 120, 9);
    FixedWorld firstWorld{11};
    FixedWorld secondWorld{11};
};

TEST_F(SaverScreenLentFrame, ComposesIntoTheShellsMemoryExactlyAsIntoItsOwn) {
    // The shell's memory: rows 7 pixels longer than the screen, the padding marked.
    constexpr std::int32_t kStride = 167;
    constexpr Pixel kPadding = 0xFF00FF;
    LentMemory lentMemory(160, 120, kStride, kPadding);
    SaverScreen own(s, desktop, firstWorld.environment());
    SaverScreen lent(s, desktop, secondWorld.environment(), lentMemory);
    // The screen composes in the lent memory itself, not in a copy.
    EXPECT_EQ(lent.frame().data(), lentMemory.memory.data());
    EXPECT_EQ(lent.frame(), desktop);
    EXPECT_EQ(lentMemory.presents, 0);  // the first frame is the shell's to show

    for (int tick = 0; tick < 120; ++tick) {
        own.animate();
        const std::vector<Rect>& changed = lent.animate();
        // Each tick presents exactly once, with the same rectangles animate returns.
        ASSERT_EQ(lentMemory.presents, tick + 1);
        ASSERT_EQ(lentMemory.presented, changed);
    }
    EXPECT_TRUE(lent.frame() == own.frame()) << testing::firstDifference(lent.frame(), own.frame());
    EXPECT_NE(own.frame(), desktop);
    for (std::int32_t y = 0; y < 120; ++y) {
        // Columns 160 to 166 of every row are padding and must keep their mark after 120 ticks.
        for (std::int32_t x = 160; x < kStride; ++x) {
            ASSERT_EQ(lentMemory.memory[static_cast<std::size_t>(y * kStride + x)], kPadding);
        }
    }

    // Memory of another size is refused, at the start and at any later tick.
    LentMemory small(10, 10, 10, 0);
    FixedWorld world(11);
    // A 10 x 10 target against a 160 x 120 desktop is refused at construction.
    EXPECT_THROW(SaverScreen(s, desktop, world.environment(), small), std::invalid_argument);
    lentMemory.resize(160, 119);
    // After the target reports 119 rows the next tick is refused.
    EXPECT_THROW(lent.animate(), std::invalid_argument);
}

TEST_F(SaverScreenLentFrame, GarbageInTheLentMemoryOrTheDesktopsTopByteNeverShows) {
    SaverScreen own(s, desktop, firstWorld.environment());

    // Garbage in the lent memory and in the unused top byte of the desktop: the first frame is
    // the desktop's colour bits all the same.
    constexpr std::int32_t kStride = 163;
    LentMemory lentMemory(160, 120, kStride, 0xFF00FF);
    Surface noisy = desktop;
    // Sets the unused top byte of one desktop pixel to 0xAB, keeping its colour bits.
    noisy.set(5, 5, desktop.get(5, 5) | 0xAB000000u);
    SaverScreen atStart(s, noisy, secondWorld.environment(), lentMemory);
    EXPECT_EQ(atStart.frame().data(), lentMemory.memory.data());
    // The frame equals the clean desktop: the top byte is dropped and the padding garbage is not
    // part of the frame.
    EXPECT_EQ(atStart.frame(), desktop);
    for (int tick = 0; tick < 120; ++tick) {
        own.animate();
        atStart.animate();
    }
    // The garbage does not leak into later frames either: the run matches one started from the
    // clean desktop.
    EXPECT_TRUE(atStart.frame() == own.frame()) << testing::firstDifference(atStart.frame(), own.frame());
}

// Counts unordered pairs whose top-left corners are closer than the sum of their collision
// distances. Nibblers at 0,0 and 30,40 are 50 apart, so with distances 25 and 25 they are not
// counted, as 50 is not below 50.
std::int64_t contactsIn(const std::vector<Sprite>& n) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
        for (std::size_t j = i + 1; j < n.size(); ++j) {
            const double dx = n[j].left - n[i].left, dy = n[j].top - n[i].top;
            count += std::sqrt(dx * dx + dy * dy) < n[i].minDist + n[j].minDist;
        }
    }
    return count;
}

// The fast saver screen against the literal one: seeded runs, tick by tick.
struct RunCase {
    const char* name;
    std::int16_t nibblers;
    std::int16_t angles;
    std::int16_t collisions;
    std::int16_t eatMode;
    std::int16_t imageMode;
    std::int16_t hunger;
    std::int32_t width, height;
    int ticks;
};

class SeededRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(SeededRun, GivesTheFramesAndNibblersOfTheLiteralScreenAtEveryTick) {
    const RunCase& c = GetParam();
    // Seed from the case, e.g. 40 * 31 + 16 = 1256 for ColourCollisions; both worlds get the same
    // one.
    FixedWorld fastWorld(c.nibblers * 31 + c.angles);
    FixedWorld literalWorld(c.nibblers * 31 + c.angles);
    // Each world gets its own folder and files, identical in content, so the two screens share
    // nothing.
    KindFiles fastFiles(fastWorld);
    KindFiles literalFiles(literalWorld);
    // Builds the settings and registers the kind files and the eat picture with the given world.
    auto settingsFor = [&c](FixedWorld& world, KindFiles& files) {
        Settings s;
        s.numberOfNibblers = c.nibblers;
        s.numberOfAngles = c.angles;
        s.collisionDetection = c.collisions;
        s.eatMode = c.eatMode;
        s.imageMode = c.imageMode;
        s.imageFilename = "eat.bmp";
        s.hunger = c.hunger;
        // An even frame, an odd-width frame, and a strip of odd height whose last mask row is missing.
        s.nibblerKinds = {{kDefaultNibblerName, 3},
                          {files.add("ant", drawnStrip(32, 3, 64, 0x806000), 12, 14), 2},
                          {files.add("odd", drawnStrip(33, 2, 66, 0x20A040), 10, 9), 2},
                          {files.add("flat", drawnStrip(22, 3, 43, 0x3050E0), 6, 11), 1}};
        // A 70 x 45 eat picture, a size that matches no run's desktop.
        world.addPicture("eat.bmp", patterned(70, 45, 21));
        return s;
    };
    const Settings fastSettings = settingsFor(fastWorld, fastFiles);
    const Settings literalSettings = settingsFor(literalWorld, literalFiles);

    const Surface desktop = patterned(c.width, c.height, 5);
    SaverScreen fast(fastSettings, desktop, fastWorld.environment());
    reference::ReferenceScreen literal(literalSettings, desktop, literalWorld.environment(),
                                       reference::Rotation::Literal);
    // The screens must agree before the first tick, on both frame and nibblers.
    ASSERT_EQ(fast.frame(), literal.frame());
    expectSameNibblers(fast.nibblers(), literal.nibblers());

    std::int64_t contacts = 0;
    // The lambda adds contactsIn of the fast screen's nibblers each time tickBesideLiteral calls
    // it.
    testing::tickBesideLiteral(fast, literal, c.ticks, [&] { contacts += contactsIn(fast.nibblers()); });
    // A fatal failure inside the helper ends the test before the counts below, which would then
    // mean nothing.
    if (HasFatalFailure()) return;
    const std::int64_t eatenPixels = testing::countDifferences(fast.model().desktop, desktop);
    // The run did what it is meant to test: nibblers came on screen and ate.
    EXPECT_GT(eatenPixels, 0);
    // E.g. 300 ticks need more than 30 contacts in total, so collisions actually came up in the
    // run.
    EXPECT_GT(contacts, c.ticks / 10);
}

// Fields in order: name, nibblers, angles, collision setting, eat mode, image mode, hunger,
// desktop width and height, ticks.
const RunCase kRuns[] = {
    {"ColourCollisions", 40, 16, 1, 0, 0, 60, 320, 200, 300},
    {"ColourNoCollisions", 40, 16, 0, 0, 0, 60, 320, 200, 300},
    {"ImageCentredCollisions", 60, 32, 1, 1, 0, 90, 300, 220, 300},
    {"ImageTiledNoCollisions", 30, 12, 0, 1, 2, 100, 256, 160, 300},
    {"ImageStretchedCrowded", 150, 16, 1, 1, 1, 70, 240, 180, 200},
    {"FewHeadings", 25, 2, 1, 0, 0, 50, 200, 150, 250},
    {"SparseOnALargerScreen", 12, 16, 1, 1, 0, 80, 800, 500, 400},
};

// Each case's name becomes its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(FastAgainstLiteral, SeededRun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nib
