#include "screen/run_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <set>
#include <string>

#include "engine/sprite.hpp"
#include "screen/memory_frame.hpp"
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
