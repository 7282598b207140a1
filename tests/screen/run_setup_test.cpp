#include "screen/run_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <set>
#include <string>

#include "engine/sprite.hpp"
#include "screen/memory_frame.hpp"
#include "screen/saver_model.hpp"
#include "support/screen_test_support.hpp"
#include "support/test_platform.hpp"

namespace nib {
namespace {

using testing::MemoryLoader;
using testing::patterned;
using testing::TestPlatform;

Settings crowd(std::int16_t nibblers) {
    Settings s;
    s.numberOfNibblers = nibblers;
    s.hunger = 90;
    return s;
}

// The files a platform says exist, and the pictures it decodes.
struct Files {
    MemoryLoader loader;
    std::set<std::string> names;
    FileExists exists() const {
        return [this](const std::string& name) { return names.count(name) > 0; };
    }
};

TEST(RunSetUp, ARepeatableRunFollowsFromItsSeedAlone) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    const auto framesOf = [&](std::uint64_t seed) {
        MemoryFrame frame(120, 90);
        const auto run = prepareRun(platform, {crowd(30), seed}, patterned(120, 90, 3), frame);
        EXPECT_EQ(run->environment().clock.secondsSinceMidnight(), kRepeatableRunSecond);
        for (int t = 0; t < 60; ++t) run->screen().animate();
        return Surface(run->screen().frame());
    };
    const Surface first = framesOf(5);
    EXPECT_EQ(framesOf(5), first);
    EXPECT_NE(framesOf(6), first);
}

TEST(RunSetUp, AnUnseededRunReadsThePlatformsClockAndSeeds) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    const auto nibblersOf = [&]() {
        MemoryFrame frame(120, 90);
        const auto run = prepareRun(platform, {crowd(30), std::nullopt}, patterned(120, 90, 3), frame);
        // The test platform's local time is UTC.
        const auto now = static_cast<double>(std::time(nullptr) % 86400);
        const double read = run->environment().clock.secondsSinceMidnight();
        EXPECT_LT(std::fabs(read - now), 3.0) << read << " against " << now;
        std::vector<std::pair<std::int16_t, std::int16_t>> places;
        for (const Sprite& n : run->screen().nibblers()) places.emplace_back(n.left, n.top);
        return places;
    };
    // Each run draws a fresh seed from the platform: two runs start apart.
    EXPECT_NE(nibblersOf(), nibblersOf());
}

TEST(RunSetUp, TheDesktopColorIsThePlatformsOrTheClassicOne) {
    Files files;
    const struct {
        std::optional<Pixel> platformColor;
        Pixel eaten;
    } cases[] = {{std::nullopt, kClassicDesktopColor}, {Pixel{0x123456}, 0x123456}};
    for (const auto& c : cases) {
        const TestPlatform platform(files.loader, files.exists(), c.platformColor);
        Settings s = crowd(5);
        s.colorMode = 0;  // the desktop colour
        s.eatMode = 0;
        MemoryFrame frame(40, 30);
        const auto run = prepareRun(platform, {s, 1}, patterned(40, 30), frame);
        EXPECT_EQ(run->screen().eatColor(), c.eaten);
        EXPECT_EQ(run->environment().desktopColor, c.eaten);
    }
}

TEST(RunSetUp, FilesPicturesAndPathsGoThroughThePlatform) {
    const struct {
        const char* situation;
        bool fileExists;
        bool decodes;
        Platform conventions;
        std::int16_t eatMode;
    } cases[] = {
        {"there and decoding", true, true, Platform::posix, 1},
        {"there on Windows", true, true, Platform::windows, 1},
        {"missing", false, true, Platform::posix, 0},
        {"not decoding", true, false, Platform::posix, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        Files files;
        if (c.fileExists) files.names.insert("eat.png");
        if (c.decodes) files.loader.pictures["eat.png"] = patterned(10, 10, 7);
        const TestPlatform platform(files.loader, files.exists(), std::nullopt, c.conventions);
        Settings s = crowd(5);
        s.eatMode = 1;
        s.imageFilename = "eat.png";
        MemoryFrame frame(40, 30);
        const auto run = prepareRun(platform, {s, 1}, patterned(40, 30), frame);
        EXPECT_EQ(run->screen().eatMode(), c.eatMode);
        EXPECT_EQ(run->screen().notes().empty(), c.eatMode == 1);
        EXPECT_EQ(run->environment().pathSeparator, c.conventions == Platform::windows ? '\\' : '/');
        EXPECT_EQ(run->settings(), s);
    }
}

TEST(RunSetUp, TheMemoryBudgetIsTheRequests) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    MemoryFrame frame(200, 150);
    RunRequest request{crowd(20), 1};
    request.memoryBudget = 1;  // less than the screen's own surfaces
    const auto run = prepareRun(platform, request, patterned(200, 150), frame);
    EXPECT_EQ(run->environment().memoryBudget, 1u);
    bool said = false;
    for (const std::string& note : run->screen().notes()) said = said || note.find("budget") != std::string::npos;
    EXPECT_TRUE(said);
}

// A restart for a window of another size composes into the new target, and its draws carry on
// from the run's: it does not start the seed's sequence again.
TEST(RunSetUp, ARestartComposesIntoTheNewTargetAndCarriesTheDrawsOn) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    MemoryFrame first(120, 90);
    const auto run = prepareRun(platform, {crowd(30), 9}, patterned(120, 90, 3), first);
    EXPECT_EQ(run->screen().frame().data(), first.pixels().data());
    for (int t = 0; t < 20; ++t) run->screen().animate();

    run->release();
    MemoryFrame second(80, 60);
    run->start(patterned(80, 60, 4), second);
    EXPECT_EQ(run->screen().frame().data(), second.pixels().data());
    EXPECT_EQ(run->screen().frame(), patterned(80, 60, 4));

    MemoryFrame fresh(80, 60);
    const auto anew = prepareRun(platform, {crowd(30), 9}, patterned(80, 60, 4), fresh);
    std::vector<std::pair<std::int16_t, std::int16_t>> restarted, started;
    for (const Sprite& n : run->screen().nibblers()) restarted.emplace_back(n.left, n.top);
    for (const Sprite& n : anew->screen().nibblers()) started.emplace_back(n.left, n.top);
    EXPECT_NE(restarted, started);
}

}  // namespace
}  // namespace nib

namespace nib {
namespace {

TEST(RunSetUp, APartOfTheScreenGetsItsShareOfThePopulation) {
    const struct {
        std::int16_t count;
        std::int32_t width, height;
        ScreenSize screen;
        std::int16_t expected;
    } cases[] = {
        {32767, 320, 240, {1920, 1080}, 1214},  // 32767 x 76800 / 2073600 = 1213.6
        {2000, 320, 240, {1920, 1080}, 74},     // 74.07
        {100, 960, 1080, {1920, 1080}, 50},     // half: one of two monitors
        {3, 200, 150, {1920, 1080}, 1},         // under one: at least one
        {1, 10, 10, {1920, 1080}, 1},
        {32767, 1, 1, {1920, 1080}, 1},
        {100, 1920, 1080, {1920, 1080}, 100},  // the whole screen
        {100, 2000, 1200, {1920, 1080}, 100},  // larger than the screen
        {100, 3840, 10, {1920, 1080}, 2},      // wider, yet a smaller area: 1.85
        {7, 100, 100, {200, 200}, 2},          // 1.75
        {6, 100, 100, {200, 200}, 2},          // 1.5 rounds up
        {100, 0, 240, {1920, 1080}, 100},      // sizes that say nothing keep the count
        {100, 320, 240, {0, 1080}, 100},
        {100, 320, -5, {1920, 1080}, 100},
        {0, 320, 240, {1920, 1080}, 0},
        {-4, 320, 240, {1920, 1080}, -4},
        {32767, 65535, 65535, {65535, 65536}, 32767},  // 32766.5 rounds up; no overflow at X's largest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                     " of " + std::to_string(c.screen.width) + " x " + std::to_string(c.screen.height));
        EXPECT_EQ(populationForWindow(c.count, c.width, c.height, c.screen), c.expected);
    }
}

// In a host's window the run scales its population at every start, and says so once.
TEST(RunSetUp, AHostsSmallWindowRunsItsShareAndSaysSoOnce) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    RunRequest request{crowd(400), 3};
    request.screen = ScreenSize{400, 300};
    MemoryFrame small(100, 75);
    const auto run = prepareRun(platform, request, patterned(100, 75), small);
    EXPECT_EQ(run->screen().nibblers().size(), 25u);
    EXPECT_EQ(run->settings().numberOfNibblers, 400);
    const auto note = run->takePopulationNote();
    ASSERT_TRUE(note);
    EXPECT_EQ(*note,
              "25 of 400 nibblers in this 100 x 75 window, its share of the 400 x 300 screen, so that it "
              "looks as the whole screen would");
    EXPECT_FALSE(run->takePopulationNote());

    // The window grows: the share follows it, without a second note.
    run->release();
    MemoryFrame larger(200, 150);
    run->start(patterned(200, 150), larger);
    EXPECT_EQ(run->screen().nibblers().size(), 100u);
    EXPECT_FALSE(run->takePopulationNote());

    // The whole screen, or a run by itself: the count as asked, and nothing said.
    for (const std::optional<ScreenSize> screen :
         {std::optional<ScreenSize>(ScreenSize{200, 150}), std::optional<ScreenSize>()}) {
        RunRequest whole{crowd(40), 3};
        whole.screen = screen;
        MemoryFrame frame(200, 150);
        const auto full = prepareRun(platform, whole, patterned(200, 150), frame);
        EXPECT_EQ(full->screen().nibblers().size(), 40u);
        EXPECT_FALSE(full->takePopulationNote());
    }
}

}  // namespace
}  // namespace nib

namespace nib {
namespace {

TEST(RunSetUp, SeveralScreensShareThePopulationByArea) {
    const struct {
        const char* situation;
        std::int16_t count;
        std::vector<ScreenSize> screens;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {"one screen keeps the count", 30, {{1280, 720}}, {30}},
        {"two of one size", 30, {{800, 600}, {800, 600}}, {15, 15}},
        // 30 x 921600 / 1401600 = 19.73, 30 x 480000 / 1401600 = 10.27
        {"two sizes", 30, {{1280, 720}, {800, 600}}, {20, 10}},
        {"an odd count between equals: the earlier screen", 3, {{100, 100}, {100, 100}}, {2, 1}},
        {"fewer nibblers than screens", 1, {{640, 480}, {1920, 1080}}, {0, 1}},
        {"largest remainders", 10, {{100, 100}, {100, 100}, {100, 100}}, {4, 3, 3}},
        {"a screen without area gets none", 10, {{0, 600}, {800, 600}}, {0, 10}},
        {"no area at all", 10, {{0, 0}, {-3, 5}}, {0, 0}},
        {"none asked", 0, {{800, 600}, {800, 600}}, {0, 0}},
        {"a hand-edited negative count", -4, {{800, 600}, {800, 600}}, {-4, -4}},
        {"the most, on the largest screens", 32767, {{65535, 65535}, {65535, 65535}, {1, 1}}, {16384, 16383, 0}},
        {"no screens", 30, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(spreadPopulation(c.count, c.screens), c.expected);
    }
}

// A compositor's outputs: every screen counted first, then started, each with its share; a
// screen without a photograph stands in what the nibblers eat to; every note said once.
TEST(RunSetUp, ARunOfSeveralScreensSpreadsItsPopulationAndSaysEachNoteOnce) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    Settings s = crowd(30);
    s.colorMode = 1;
    s.backgroundColor = 0x0000FF;  // red, in the settings' order
    s.nibblerKinds.push_back({"missing.nibbler", 100});
    SaverRun run(platform, {s, 4});
    const SaverRun::ScreenId wide = run.addScreen({128, 72});
    const SaverRun::ScreenId small = run.addScreen({80, 60});
    MemoryFrame wideFrame(128, 72), smallFrame(80, 60);
    SaverScreen& first = run.start(wide, patterned(128, 72, 2), wideFrame);
    SaverScreen& second = run.start(small, std::nullopt, smallFrame);
    // 30 x 9216 / 14016 = 19.73 and 10.27
    EXPECT_EQ(first.nibblers().size(), 20u);
    EXPECT_EQ(second.nibblers().size(), 10u);
    EXPECT_EQ(first.frame(), patterned(128, 72, 2));
    EXPECT_EQ(Surface(second.frame()), Surface(80, 60, 0xFF0000));
    EXPECT_EQ(run.screen(small), &second);

    // Both screens name the kind that falls back by the run's count: one line.
    const std::vector<std::string> notes = run.takeNotes();
    const std::vector<std::string> expected = {
        "30 nibblers spread over 2 screens by their areas: 20 on 128 x 72, 10 on 80 x 60",
        "nibbler kind 1, missing.nibbler (15 nibblers): no file missing.nibbler; it shows the built-in nibbler"};
    EXPECT_EQ(notes, expected);

    // The second screen starts again at the same size: nothing new to say.
    run.release(small);
    EXPECT_EQ(run.screen(small), nullptr);
    MemoryFrame again(80, 60);
    EXPECT_EQ(run.start(small, std::nullopt, again).nibblers().size(), 10u);
    for (const std::string& line : run.takeNotes()) EXPECT_EQ(line.find("spread"), std::string::npos) << line;

    // A screen that goes leaves the others running; one that comes later gets its share of the
    // run as it is then.
    run.removeScreen(small);
    EXPECT_EQ(run.screen(small), nullptr);
    EXPECT_EQ(run.screen(wide), &first);
    const SaverRun::ScreenId late = run.addScreen({128, 72});
    MemoryFrame lateFrame(128, 72);
    EXPECT_EQ(run.start(late, std::nullopt, lateFrame).nibblers().size(), 15u);
    EXPECT_EQ(first.nibblers().size(), 20u);
}

// Without a photograph in image mode, the stand-in desktop is the eaten layer itself: the picture
// is read once, by the saver screen.
TEST(RunSetUp, AStandInDesktopInImageModeIsTheEatenLayer) {
    struct CountingLoader final : PictureLoader {
        LoadedPicture load(const std::string&, const PictureLimits&) const override {
            ++loads;
            return {patterned(10, 10, 7), {}};
        }
        mutable int loads = 0;
    } loader;
    const TestPlatform platform(loader, [](const std::string& name) { return name == "eat.png"; });
    Settings s = crowd(3);
    s.eatMode = 1;
    s.imageMode = 2;  // tiled
    s.imageFilename = "eat.png";
    SaverRun run(platform, {s, 1});
    const SaverRun::ScreenId id = run.addScreen({40, 30});
    MemoryFrame frame(40, 30);
    const SaverScreen& screen = run.start(id, std::nullopt, frame);
    EXPECT_EQ(screen.eatMode(), 1);
    EXPECT_EQ(Surface(screen.frame()), screen.model().eaten.layer);
    EXPECT_EQ(loader.loads, 1);
}

// The memory budget, like the population, is the run's: spread over its screens by area.
TEST(RunSetUp, SeveralScreensShareTheMemoryBudget) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    RunRequest request{crowd(4), 1};
    // Room for one 200 x 150 screen with the built-in kind's strips (about 2.6 MB), not for two
    // screens that each get half of it.
    request.memoryBudget = 4000000;
    const auto budgetNotes = [](const SaverScreen& screen) {
        std::size_t n = 0;
        for (const std::string& note : screen.notes()) n += note.find("budget") != std::string::npos;
        return n;
    };
    SaverRun alone(platform, request);
    MemoryFrame frame(200, 150);
    const SaverScreen& whole = alone.start(patterned(200, 150), frame);
    EXPECT_EQ(budgetNotes(whole), 0u) << ::testing::PrintToString(whole.notes());

    SaverRun two(platform, request);
    const SaverRun::ScreenId a = two.addScreen({200, 150});
    two.addScreen({200, 150});
    MemoryFrame shared(200, 150);
    EXPECT_GT(budgetNotes(two.start(a, patterned(200, 150), shared)), 0u);
}

}  // namespace
}  // namespace nib

namespace nib {
namespace {

// The screens of a run turn each kind's picture once and share the strips; a screen draws
// exactly what a screen of its own draws from its own strips.
TEST(RunSetUp, TheScreensOfARunShareTheirKindsStrips) {
    Files files;
    const TestPlatform platform(files.loader, files.exists());
    SaverRun run(platform, {crowd(12), 8});
    const SaverRun::ScreenId a = run.addScreen({160, 120});
    const SaverRun::ScreenId b = run.addScreen({160, 120});
    MemoryFrame frameA(160, 120), frameB(160, 120);
    const SaverScreen& first = run.start(a, patterned(160, 120, 1), frameA);
    const SaverScreen& second = run.start(b, patterned(160, 120, 2), frameB);
    const NibblerKind& kindA = first.model().kinds[0];
    const NibblerKind& kindB = second.model().kinds[0];
    ASSERT_TRUE(kindA.sharedStrips);
    EXPECT_EQ(kindA.sharedStrips, kindB.sharedStrips);
    EXPECT_TRUE(kindA.strips.empty());

    // The same start on a screen of its own: the same draws (a seeded run), its own strips.
    const FixedClock clock(kRepeatableRunSecond);
    SeededRandom random(clock, 8);
    const SaverEnvironment alone{files.loader, clock, random, files.exists(), kClassicDesktopColor, '/'};
    Settings s = crowd(6);
    SaverScreen own(s, patterned(160, 120, 1), alone);
    EXPECT_FALSE(own.model().kinds[0].strips.empty());
    EXPECT_EQ(own.model().kinds[0].strips, *kindA.sharedStrips);
    SaverRun single(platform, {crowd(6), 8});
    MemoryFrame frame(160, 120);
    SaverScreen& shared = single.start(patterned(160, 120, 1), frame);
    for (int t = 0; t < 40; ++t) {
        shared.animate();
        own.animate();
    }
    EXPECT_EQ(Surface(shared.frame()), Surface(own.frame()));
}

}  // namespace
}  // namespace nib
