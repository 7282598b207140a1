// The start-up's defences against what a hand-edited settings file can ask: hostile ratios,
// tens of thousands of kinds, pictures shared between kinds, a run beyond its memory budget,
// and the notes that say what was given up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "base/numeric.hpp"
#include "engine/sprite.hpp"
#include "reference/reference_screen.hpp"
#include "kinds/rotation.hpp"
#include "screen/run_budget.hpp"
#include "screen/saver_model.hpp"
#include "screen/saver_screen.hpp"
#include "support/screen_test_support.hpp"
#include "support/temp_folder.hpp"

namespace nib {
namespace {

using testing::FixedWorld;
using testing::patterned;
using testing::TempFolder;

// A strip of `frames` square frames of `side` pixels, a coloured disc on black over its mask.
Surface discStrip(std::int32_t side, std::int32_t frames, Pixel color) {
    // Twice as high as a frame: the frames on top, their mask rows below.
    Surface s(side * frames, side * 2, 0);
    for (std::int32_t f = 0; f < frames; ++f) {
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                // Doubled offsets from the pixel centre: for side 20, x 0 gives -19 and x 19 gives
                // 19. A pixel is inside when its centre lies within (side - 2) / 2 pixels of the
                // frame centre.
                const std::int32_t dx = 2 * x - side + 1;
                const std::int32_t dy = 2 * y - side + 1;
                const bool inside = dx * dx + dy * dy <= (side - 2) * (side - 2);
                // Adding f * 16 + x makes every frame and column differ in colour.
                s.set(f * side + x, y, inside ? color + static_cast<Pixel>(f * 16 + x) : 0);
                s.set(f * side + x, side + y, inside ? 0 : 0xFFFFFF);
            }
        }
    }
    return s;
}

// Counts the loads of each path.
class CountingLoader final : public PictureLoader {
public:
    // Wraps another loader; the inner one must outlive this object.
    explicit CountingLoader(const PictureLoader& inner) : inner_(inner) {}
    LoadedPicture load(const std::string& path, const PictureLimits& limits) const override {
        ++loads[path];
        return inner_.load(path, limits);
    }
    // Mutable because load is const; one entry per path asked for.
    mutable std::map<std::string, int> loads;

private:
    const PictureLoader& inner_;
};

// Nibbler files on disk (the start-up reads them itself) naming pictures the world serves.
class Kinds {
public:
    explicit Kinds(FixedWorld& world) : world_(world) {}
    // Writes the picture name as given, then mouth and radius; only the nibbler file is
    // registered, the picture comes from picture().
    std::string add(const std::string& name, const std::string& picture, int mouth = 10, int radius = 12) {
        const auto file = folder_ / (name + ".nibbler");
        std::ofstream(file) << picture << "\n" << mouth << "\n" << radius << "\n";
        world_.files.insert(file.string());
        return file.string();
    }
    // Registers the strip under its path in the folder and returns the bare name, which a nibbler
    // file in the same folder names.
    std::string picture(const std::string& name, Surface strip) {
        const std::string path = (folder_ / name).string();
        world_.addPicture(path, std::move(strip));
        return name;
    }

private:
    FixedWorld& world_;
    TempFolder folder_;
};

// The tables here give a kind's files and ratios as two columns.
Settings withKinds(std::int16_t nibblers, const std::vector<std::string>& files,
                   const std::vector<std::int16_t>& ratios) {
    // Lengths that differ fail the test; the loop then stops at the shorter list.
    EXPECT_EQ(files.size(), ratios.size());
    Settings s;
    s.numberOfNibblers = nibblers;
    // Drops the default kinds, so only the listed ones remain.
    s.nibblerKinds.clear();
    for (std::size_t i = 0; i < files.size() && i < ratios.size(); ++i) s.nibblerKinds.push_back({files[i], ratios[i]});
    return s;
}

// Start-ups through startSaver: the sprites need a host, which these tests never tick.
SpriteHost& noHost() {
    struct NoHost final : SpriteHost {
        std::int32_t screenWidth() const override { return 0; }
        std::int32_t screenHeight() const override { return 0; }
        void eat(std::int16_t, std::int16_t, std::int16_t) override {}
    };
    // Static, so the returned reference stays valid and every startSaver call shares one host.
    static NoHost host;
    return host;
}

StripRotation fastRotation() {
    // Wraps rotateStrips as the StripRotation startSaver takes.
    return [](const NibblerKind& kind, std::int16_t headings) { return rotateStrips(kind, headings); };
}

bool anyNoteHas(const std::vector<std::string>& notes, const std::string& part) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

// ---------------------------------------------------------------------------------------------
// Ratios and kinds a hand-edited file may hold

TEST(StartUp, HostileRatiosStartWithTheAskedPopulationAtMost) {
    // Each case gives the population, the ratios of as many built-in kinds, and the count each
    // kind must get.
    const struct {
        const char* what;
        std::int16_t nibblers;
        std::vector<std::int16_t> ratios;
        std::vector<std::int32_t> counts;
    } cases[] = {
        {"ratios whose 16-bit sum overflows", 9, {32767, 32767, -32768, -32765}, {5, 4, 0, 0}},
        {"one nibbler, a huge and a negative ratio", 1, {32767, -32766}, {1, 0}},
        {"all zero: the built-in kind 0 alone", 9, {0, 0, 0}, {9, 0, 0}},
        {"all negative: as all zero", 5, {-4, -32768}, {5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedWorld world;
        const Settings s =
            withKinds(c.nibblers, std::vector<std::string>(c.ratios.size(), kDefaultNibblerName), c.ratios);
        SaverScreen screen(s, patterned(64, 48), world.environment());
        EXPECT_EQ(screen.nibblers().size(), static_cast<std::size_t>(c.nibblers));
        // division holds the nibbler count of each kind.
        for (std::size_t k = 0; k < c.counts.size(); ++k) EXPECT_EQ(screen.model().division.count(k), c.counts[k]) << k;
        for (int t = 0; t < 5; ++t) screen.animate();
    }
}

TEST(StartUp, TensOfThousandsOfMissingKindsHoldOnlyTheBuiltInPictureOnce) {
    FixedWorld world;
    // 32767 kinds at ratio 1 for 100 nibblers: kind 0 is the built-in one, every other names a
    // file that does not exist.
    std::vector<std::string> files(32767);
    std::vector<std::int16_t> ratios(32767, 1);
    files[0] = kDefaultNibblerName;
    for (std::size_t i = 1; i < files.size(); ++i) files[i] = "/no/such/folder/kind" + std::to_string(i) + ".nibbler";
    SaverScreen screen(withKinds(100, files, ratios), patterned(64, 48), world.environment());
    const SaverModel& m = screen.model();
    EXPECT_EQ(m.nibblers.size(), 100u);
    std::size_t pictures = 0;
    std::size_t stripSets = 0;
    for (const NibblerKind& k : m.kinds) {
        pictures += !k.image.empty();
        stripSets += !k.strips.empty();
    }
    // All the missing kinds fall back to the built-in picture, so it is decoded once and one strip
    // set serves all.
    EXPECT_EQ(pictures, 1u);
    EXPECT_EQ(stripSets, 1u);
    // Every nibbler draws with nibbler 0's strips.
    for (std::size_t j = 0; j < m.nibblers.size(); ++j) EXPECT_EQ(m.stripKindOf[j], m.stripKindOf[0]);
    // Every kind with nibblers but the first fell back, each named up to a limit, the rest counted.
    EXPECT_LE(screen.notes().size(), 25u);
    EXPECT_TRUE(anyNoteHas(screen.notes(), "(1 nibbler): no file /no/such/folder/kind"));
    EXPECT_TRUE(anyNoteHas(screen.notes(), "more nibbler kinds show the built-in nibbler"));
    screen.animate();
}

// ---------------------------------------------------------------------------------------------
// Shared pictures

TEST(StartUp, KindsShowingOnePictureDecodeItOnceAndShareItsStrips) {
    FixedWorld world;
    Kinds kinds(world);
    const std::string ant = kinds.picture("ant.bmp", discStrip(20, 3, 0x803000));
    const std::string bee = kinds.picture("bee.bmp", discStrip(16, 2, 0x008030));
    // Kinds 1 and 3 name ant with their own distances, 0 and 4 are built-in, 2 is bee, and 5 names
    // bee with ratio 0.
    const std::vector<std::string> files = {kDefaultNibblerName, kinds.add("a1", ant, 5, 9),
                                            kinds.add("b", bee), kinds.add("a2", ant, 7, 11),
                                            kDefaultNibblerName, kinds.add("unused", bee)};
    const Settings s = withKinds(30, files, {1, 2, 3, 4, 5, 0});
    CountingLoader counting(world.loader);
    SaverEnvironment env = world.environment();
    // The same environment with only the loader swapped for the counting one.
    const SaverEnvironment countingEnv{counting,       env.clock,        env.random,
                                       env.fileExists, env.desktopColor, env.pathSeparator};
    SaverScreen screen(s, patterned(120, 90), countingEnv);
    const SaverModel& m = screen.model();

    for (const auto& [path, loads] : counting.loads) EXPECT_EQ(loads, 1) << path;
    // Only ant and bee pass through the loader, each once, though two kinds name ant.
    EXPECT_EQ(counting.loads.size(), 2u);
    // The kind whose strips each kind draws with; -1 for kind 5, which has no nibblers.
    const std::vector<std::int16_t> drawnWith = {0, 1, 2, 1, 0, -1};
    for (std::size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m.kinds[k].drawnWith, drawnWith[k]);
        // A kind drawing with itself holds the picture and its 16 strips; the others hold neither.
        const bool holder = drawnWith[k] == static_cast<std::int16_t>(k);
        EXPECT_EQ(!m.kinds[k].image.empty(), holder);
        EXPECT_EQ(m.kinds[k].strips.size(), holder ? 16u : 0u);
    }
    // The kinds keep their own distances and the shared layout.
    for (std::size_t j = 0; j < m.nibblers.size(); ++j) {
        const Sprite& n = m.nibblers[j];
        if (m.kindOf[j] == 3) {
            EXPECT_EQ(n.mouthDist, 7);
            // Kind 3 keeps its own mouth 7 and takes its width from ant's 20-pixel frames.
            EXPECT_EQ(n.Width, 20);
        }
        if (m.kindOf[j] == 1) {
            EXPECT_EQ(n.mouthDist, 5);
        }
        EXPECT_EQ(m.stripKindOf[j], drawnWith[static_cast<std::size_t>(m.kindOf[j])]);
    }
}

TEST(StartUp, SharingAPictureGivesTheFramesOfSeparateCopies) {
    // The same run twice: kinds 1 and 2 name one picture, or two files with the same pixels.
    const auto run = [](bool shared) {
        FixedWorld world(7);
        Kinds kinds(world);
        const std::string first = kinds.picture("one.bmp", discStrip(18, 4, 0x604020));
        const std::string second = shared ? first : kinds.picture("two.bmp", discStrip(18, 4, 0x604020));
        const Settings s =
            withKinds(24, {kDefaultNibblerName, kinds.add("k1", first), kinds.add("k2", second, 3, 30)}, {1, 1, 1});
        SaverScreen screen(s, patterned(160, 120), world.environment());
        for (int t = 0; t < 60; ++t) screen.animate();
        // A copy, as the screen is destroyed when the lambda returns.
        return Surface(screen.frame());
    };
    EXPECT_EQ(run(true), run(false));
}

// ---------------------------------------------------------------------------------------------
// The memory budget

BudgetLook look(std::int32_t w, std::int32_t h, bool builtIn = false) { return {w, h, *stripLayout(w, h), builtIn}; }

TEST(RunBudget, EstimatesPictureStripsAndCellsPerHeading) {
    // A 192 x 96 picture, the built-in one: 4 frames of 48 x 48 over their mask.
    const StripLayout layout = *stripLayout(192, 96);
    const std::uint64_t picture = 192 * 96 * 4;
    // 2 * 48 * 48 * 4 + 2 * 48 * 4 + 256 = 19072 bytes per cell.
    const std::uint64_t cell = 2 * 48 * 48 * 4 + 2 * 48 * 4 + 256;
    EXPECT_EQ(lookBytes(192, 96, layout, 0), picture);
    // Each heading adds a picture-sized copy plus 4 cells: 73728 + 16 * (73728 + 76288) = 2473984
    // bytes.
    EXPECT_EQ(lookBytes(192, 96, layout, 16), picture + 16 * (picture + 4 * cell));
    // A strip of 1 x 1 frames costs far more in cells than in pixels.
    EXPECT_GT(lookBytes(8192, 2, *stripLayout(8192, 2), 360), std::uint64_t{700} * 1024 * 1024);
}

TEST(RunBudget, CutsTheLargestLooksFirstThenReplacesThem) {
    const std::uint64_t mb = 1024 * 1024;
    const auto bytes = [](const BudgetLook& l, std::int32_t h) {
        return lookBytes(l.pictureWidth, l.pictureHeight, l.layout, h);
    };
    {
        SCOPED_TRACE("within the budget: nothing changes");
        // Arguments: looks, asked headings, fixed bytes, budget. The built-in and a small picture
        // fit, so both keep 32.
        const BudgetPlan plan = planLooks({look(192, 96, true), look(64, 32)}, 32, 10 * mb, 512 * mb);
        EXPECT_FALSE(plan.reduced());
        EXPECT_EQ(plan.headings, (std::vector<std::int16_t>{32, 32}));
    }
    {
        SCOPED_TRACE("eight 2048 x 2048 pictures at 32 headings");
        const std::vector<BudgetLook> looks(8, look(2048, 2048));
        const BudgetPlan plan = planLooks(looks, 32, 24 * mb, 512 * mb);
        EXPECT_TRUE(plan.reduced());
        EXPECT_LE(plan.planned, 512 * mb);
        // planned must equal the fixed bytes plus every kept look at its planned headings, plus
        // the built-in picture at 32 if it was added.
        std::uint64_t total = 24 * mb;
        for (std::size_t i = 0; i < looks.size(); ++i) {
            total += plan.replaced[i] ? 0 : bytes(looks[i], plan.headings[i]);
            if (!plan.replaced[i]) {
                EXPECT_GE(plan.headings[i], kFewestHeadings);
            }
        }
        if (plan.builtInAdded) total += bytes(look(192, 96, true), 32);
        EXPECT_EQ(total, plan.planned);
    }
    {
        SCOPED_TRACE("a large and a small picture: only the large one loses headings");
        const std::vector<BudgetLook> looks = {look(64, 32), look(1024, 512)};
        // The budget fits the large picture at exactly 20 headings, so it loses 12 and the small
        // one none.
        const std::uint64_t budget = bytes(looks[0], 32) + bytes(looks[1], 20);
        const BudgetPlan plan = planLooks(looks, 32, 0, budget);
        EXPECT_EQ(plan.headings[0], 32);
        EXPECT_EQ(plan.headings[1], 20);  // cut just enough
        EXPECT_EQ(plan.planned, budget);
    }
    {
        SCOPED_TRACE("even 4 headings do not fit: the built-in picture instead");
        const std::vector<BudgetLook> looks = {look(4096, 1024)};
        // The 4096 x 1024 picture alone is 16 MiB against an 8 MiB budget, so no heading count
        // keeps it.
        const BudgetPlan plan = planLooks(looks, 16, 0, 8 * mb);
        EXPECT_TRUE(plan.replaced[0]);
        EXPECT_TRUE(plan.builtInAdded);
        EXPECT_EQ(plan.planned, bytes(look(192, 96, true), 16));
    }
    {
        SCOPED_TRACE("the screen alone passes the budget: every picture but the built-in one goes");
        // 600 MiB of fixed bytes exceed the budget; the built-in look stays, so it is not added
        // again, and the plan stays over budget.
        const BudgetPlan plan = planLooks({look(192, 96, true), look(64, 64), look(32, 16)}, 8, 600 * mb, 512 * mb);
        EXPECT_FALSE(plan.replaced[0]);
        EXPECT_TRUE(plan.replaced[1]);
        EXPECT_TRUE(plan.replaced[2]);
        EXPECT_FALSE(plan.builtInAdded);
        EXPECT_GT(plan.planned, 512 * mb);
    }
}

TEST(StartUp, BeyondTheBudgetTheLargestPictureTurnsInFewerHeadings) {
    FixedWorld world;
    Kinds kinds(world);
    // 4 frames of 64 make a 256 x 128 picture; the small one is 32 x 32.
    const std::string big = kinds.picture("big.bmp", discStrip(64, 4, 0x402010));
    const std::string small = kinds.picture("small.bmp", discStrip(16, 2, 0x102040));
    Settings s = withKinds(12, {kDefaultNibblerName, kinds.add("big", big), kinds.add("small", small)}, {1, 1, 1});
    s.numberOfAngles = 32;
    const Surface desktop = patterned(100, 80);
    const BudgetLook builtInLook = look(192, 96, true);
    const BudgetLook bigLook = look(256, 128);
    const BudgetLook smallLook = look(32, 32);
    const auto at = [](const BudgetLook& l, std::int32_t h) {
        return lookBytes(l.pictureWidth, l.pictureHeight, l.layout, h);
    };
    // Two desktop-sized surfaces of 100 x 80 at 4 bytes plus 512 per nibbler: 64000 + 6144 =
    // 70144.
    const std::uint64_t fixed = 2 * 100 * 80 * 4 + 12 * 512;
    // Room for the built-in and small pictures at 32 headings and the big one at exactly 8.
    const std::uint64_t budget = fixed + at(builtInLook, 32) + at(smallLook, 32) + at(bigLook, 8);

    SaverModel m;
    startSaver(m, s, desktop, world.environment(), noHost(), fastRotation(), budget);
    EXPECT_EQ(m.kinds[0].headings, 32);
    EXPECT_EQ(m.kinds[1].headings, 8);
    EXPECT_EQ(m.kinds[2].headings, 32);
    EXPECT_EQ(m.kinds[1].strips.size(), 8u);
    for (std::size_t j = 0; j < m.nibblers.size(); ++j) {
        // Every nibbler turns in the heading count of its own kind.
        EXPECT_EQ(m.nibblers[j].nAng, m.kinds[static_cast<std::size_t>(m.kindOf[j])].headings);
    }
    EXPECT_TRUE(anyNoteHas(m.notes, "big.bmp of kind 1 turns in 8 headings instead of 32")) << m.notes.front();
    EXPECT_TRUE(anyNoteHas(m.notes, "more than the run's budget"));

    // With room for nothing but the built-in picture, the big kind shows it, and says why.
    SaverModel tight;
    startSaver(tight, s, desktop, world.environment(), noHost(), fastRotation(),
               fixed + at(builtInLook, 32) + at(smallLook, 32) + at(bigLook, 2));
    EXPECT_TRUE(tight.kinds[1].builtIn);
    EXPECT_EQ(tight.kinds[1].headings, 32);
    EXPECT_EQ(tight.kinds[1].drawnWith, 0);
    EXPECT_TRUE(anyNoteHas(tight.notes, "nibbler kind 1"));
    EXPECT_TRUE(anyNoteHas(tight.notes, "does not fit the run's memory budget"));
}

// Nibblers of a kind cut to 8 headings turn exactly as with numberOfAngles 8.
TEST(StartUp, AKindCutToFewerHeadingsRunsExactlyAsWithThatManyHeadings) {
    const auto run = [](std::int16_t angles, std::uint64_t budget) {
        FixedWorld world(11);
        Kinds kinds(world);
        const std::string big = kinds.picture("big.bmp", discStrip(40, 3, 0x503010));
        // The built-in kind has ratio 0, so it has no strips and only the big picture counts
        // against the budget.
        Settings s = withKinds(16, {kDefaultNibblerName, kinds.add("big", big)}, {0, 1});
        s.numberOfAngles = angles;
        s.hunger = 80;
        SaverModel m;
        startSaver(m, s, patterned(200, 150), world.environment(), noHost(), fastRotation(), budget);
        // Ticks the started model with the world's random, so both runs draw from seed 11 alike.
        reference::ReferenceScreen screen(m, m.desktop, world.random);
        for (int t = 0; t < 80; ++t) screen.animate();
        return std::make_pair(m.kinds[1].headings, Surface(screen.frame()));
    };
    const BudgetLook big = look(120, 80);
    // 2 * 200 * 150 * 4 + 16 * 512 = 248192 bytes.
    const std::uint64_t fixed = 2 * 200 * 150 * 4 + 16 * 512;
    // 32 asked, with room for only 8; the other run asks for 8 within the full budget.
    const auto cut = run(32, fixed + lookBytes(big.pictureWidth, big.pictureHeight, big.layout, 8));
    const auto asked = run(8, kRunMemoryBudget);
    EXPECT_EQ(cut.first, 8);
    EXPECT_EQ(asked.first, 8);
    EXPECT_EQ(cut.second, asked.second);
}

// ---------------------------------------------------------------------------------------------
// Notes and messages

TEST(StartUp, NotesNameEachKindThatFellBackAndTheImageToEatTo) {
    FixedWorld world;
    Kinds kinds(world);
    const std::string broken = "broken.bmp";
    world.files.insert(broken);
    const std::vector<std::string> files = {kDefaultNibblerName, "/nowhere/lost.nibbler",
                                            kinds.add("bad", "nothere.bmp"), "/nowhere/unused.nibbler"};
    // 9 nibblers at 1:1:1:0 give 3 to each of kinds 0 to 2 and none to kind 3.
    Settings s = withKinds(9, files, {1, 1, 1, 0});
    s.eatMode = 1;
    s.imageFilename = "/nowhere/eat.png";
    SaverScreen screen(s, patterned(50, 40), world.environment());
    const std::vector<std::string>& notes = screen.notes();
    EXPECT_TRUE(anyNoteHas(notes, "eaten layer: no file /nowhere/eat.png; eating to the colour instead"));
    EXPECT_TRUE(anyNoteHas(notes, "nibbler kind 1, /nowhere/lost.nibbler (3 nibblers): no file /nowhere/lost.nibbler"));
    EXPECT_TRUE(anyNoteHas(notes, "nibbler kind 2, " + files[2]));
    EXPECT_TRUE(anyNoteHas(notes, "nothere.bmp did not load"));
    EXPECT_FALSE(anyNoteHas(notes, "unused"));  // no nibblers: not reported
    // Exactly three notes: the eaten layer, kind 1 and kind 2, the picture that did not load being
    // part of kind 2's.
    EXPECT_EQ(notes.size(), 3u);
}

// A kind given a share too small for the population is named; one given none goes unsaid.
TEST(StartUp, NotesNameEachKindThatGetsNoNibbler) {
    const struct {
        std::int16_t nibblers;
        std::vector<std::int16_t> ratios;
        std::vector<std::string> said;  // one note each, in order
    } cases[] = {
        {9, {100, 3}, {"nibbler kind 1, k1 (ratio 3) gets no nibbler: its share of 9 is less than one"}},
        {9, {0, 3}, {}},
        {9, {100, 0}, {}},
        // The one nibbler goes to the kind whose running total passes half the share: the middle one.
        {1,
         {1, 1, 1},
         {"nibbler kind 0, k0 (ratio 1) gets no nibbler: its share of 1 is less than one",
          "nibbler kind 2, k2 (ratio 1) gets no nibbler: its share of 1 is less than one"}},
        {2, {-5, 1, 1}, {}},
        {1, {1, 0, 2}, {"nibbler kind 0, k0 (ratio 1) gets no nibbler: its share of 1 is less than one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ratios) + " of " + std::to_string(c.nibblers));
        FixedWorld world;
        std::vector<std::string> files;
        for (std::size_t i = 0; i < c.ratios.size(); ++i) files.push_back("k" + std::to_string(i));
        // The names count as existing files; only notes about missing nibblers are compared.
        world.files.insert(files.begin(), files.end());
        Settings s = withKinds(c.nibblers, files, c.ratios);
        SaverScreen screen(s, patterned(50, 40), world.environment());
        std::vector<std::string> said;
        for (const std::string& note : screen.notes()) {
            if (note.find("gets no nibbler") != std::string::npos) said.push_back(note);
        }
        EXPECT_EQ(said, c.said);
    }
}

// Thousands of kinds without a nibbler: a bounded list, the rest counted.
TEST(StartUp, KindsWithoutNibblersAreNamedUpToALimit) {
    FixedWorld world;
    std::vector<std::string> files(500, kDefaultNibblerName);
    SaverScreen screen(withKinds(10, files, std::vector<std::int16_t>(500, 1)), patterned(50, 40), world.environment());
    EXPECT_LE(screen.notes().size(), 22u);
    // 490 kinds get no nibbler: 20 named and the other 470 counted in one note.
    EXPECT_TRUE(anyNoteHas(screen.notes(), "and 470 more nibbler kinds get no nibbler"));
}

TEST(StartUp, AnOverflowNamesTheDesktopAndWhy) {
    FixedWorld world;
    Settings s;
    s.numberOfNibblers = 40;
    try {
        // The overflow may come at start-up or during the 200 ticks; either way the run must end
        // in OverflowError.
        SaverScreen screen(s, Surface(40000, 2, 0), world.environment());
        for (int t = 0; t < 200; ++t) screen.animate();
        FAIL() << "a desktop 40000 pixels wide ran";
    } catch (const OverflowError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("40000 x 2 pixels"), std::string::npos) << what;
        EXPECT_NE(what.find("16-bit"), std::string::npos) << what;
        EXPECT_NE(what.find("beyond 16384 pixels a side"), std::string::npos) << what;
    }
    // Beyond 16384 pixels a side the message adds why the desktop is too large.
    const std::string tick = overflowOnDesktop(20000, 300, "a tick failed (16-bit overflow in rounding)");
    EXPECT_EQ(
        tick,
        "Screen: a tick failed (16-bit overflow in rounding) on a desktop of 20000 x 300 pixels: nibbler positions "
        "are 16-bit numbers, and a desktop beyond 16384 pixels a side can take them out of range");
    // Within the bound the message names the desktop without the explanation.
    EXPECT_EQ(overflowOnDesktop(800, 600, "x"), "Screen: x on a desktop of 800 x 600 pixels");
}

}  // namespace
}  // namespace nib
