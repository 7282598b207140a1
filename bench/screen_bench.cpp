// The saver screen's tick and start-up, fast path against the literal reference, on the same
// seeded work. Each tick benchmark starts from a run warmed up for a number of ticks (nibblers
// spread over the screen), and each iteration is one more tick of it. The literal tick copies
// its whole back buffer to a screen surface, as the literal program does. The fast tick
// composes straight into memory the shell lends (its DIB section or shared-memory image), as the
// shells do; the copied tick is the fast tick the way the shells did it before: composed into
// the saver's own back buffer, then the rectangles it reports copied into the shell's frame.
// At the end two tables print the times and ratios: fast against literal, lent against copied.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/random.hpp"
#include "graphics/builtin_pictures.hpp"
#include "reference/reference_screen.hpp"
#include "screen/collisions.hpp"
#include "screen/saver_model.hpp"
#include "screen/saver_screen.hpp"

namespace {

using namespace nib;

class NoPictures final : public PictureLoader {
public:
    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        return {{}, "bench: no pictures: " + path};
    }
};

// Something desktop-like to draw on: flat areas, windows with borders, text-like stripes.
Surface desktopPicture(std::int32_t width, std::int32_t height) {
    Surface s(width, height, 0x3A6EA5);
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int w = 0; w < 24; ++w) {
        const auto x = static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(width));
        const auto y = static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(height));
        const Rect win{x, y, width / 4 + static_cast<std::int32_t>(next() % 200), height / 4 + static_cast<std::int32_t>(next() % 150)};
        s.fill(win, 0x808080);
        s.fill({win.x + 2, win.y + 2, win.w - 4, 20}, 0x000080);
        s.fill({win.x + 4, win.y + 24, win.w - 8, win.h - 28}, 0xF0F0F0);
        for (std::int32_t ty = win.y + 30; ty < win.bottom() - 10; ty += 14) {
            s.fill({win.x + 10, ty, static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(std::max(win.w - 20, 1))), 8}, 0x202020);
        }
    }
    return s;
}

struct Run {
    FixedClock clock{30000.0f};
    SeededRandom random{clock, 42};
    NoPictures pictures;
    std::vector<Pixel> lent;  // the shell's frame memory, where the screen composes
    std::unique_ptr<SaverScreen> screen;
    Surface shown;  // the shell's frame for the copied tick
};

Settings tickSettings(std::int16_t nibblers) {
    Settings s;  // the defaults: built-in kind, 16 headings, colour mode, collisions on
    s.numberOfNibblers = nibblers;
    s.collisionDetection = 1;
    return s;
}

int warmUpTicks(std::int16_t) { return 300; }

// One warmed-up run per screen size and population, shared by the benchmarks of that setup.
Run& warmedRun(std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    static std::map<std::string, std::unique_ptr<Run>> runs;
    const std::string key = std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(nibblers);
    auto& slot = runs[key];
    if (!slot) {
        slot = std::make_unique<Run>();
        Run& r = *slot;
        const SaverEnvironment env{r.pictures, r.clock, r.random, [](const std::string&) { return false; }, 0x2A3A4E, '/'};
        r.screen = std::make_unique<SaverScreen>(tickSettings(nibblers), desktopPicture(width, height), env);
        for (int t = 0; t < warmUpTicks(nibblers); ++t) r.screen->animate();
        r.lent.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        r.screen->lendFrame(Surface::view(r.lent.data(), width, height, width));
        r.shown = r.screen->frame();
    }
    return *slot;
}

// The frame is composed in the lent memory; the shell puts the rectangles on screen from there.
void fastTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    Run& r = warmedRun(width, height, nibblers);
    std::int64_t area = 0;
    for (auto _ : state) {
        for (const Rect& c : r.screen->animate()) area += std::int64_t{c.w} * c.h;
    }
    state.counters["shown_px"] = benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
}

// The same tick, and then the rectangles it reports copied into a second buffer.
void copiedTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    Run& r = warmedRun(width, height, nibblers);
    std::int64_t area = 0;
    for (auto _ : state) {
        for (const Rect& c : r.screen->animate()) {
            r.shown.copyFrom(r.screen->frame(), c, c.x, c.y);
            area += std::int64_t{c.w} * c.h;
        }
    }
    state.counters["shown_px"] = benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
}

void literalTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    Run& r = warmedRun(width, height, nibblers);
    SeededRandom random = r.random;  // the run's next draws
    reference::ReferenceScreen literal(r.screen->model(), random);
    for (auto _ : state) literal.animate();
}

// The collision pass alone, on the warmed-up positions.
void fastCollisions(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    const std::vector<Sprite> start = warmedRun(width, height, nibblers).screen->nibblers();
    CollisionAvoider avoider;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Sprite> n = start;
        state.ResumeTiming();
        avoider.avoidCollisions(n);
        benchmark::DoNotOptimize(n.data());
    }
}

void literalCollisions(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    const std::vector<Sprite> start = warmedRun(width, height, nibblers).screen->nibblers();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Sprite> n = start;
        state.ResumeTiming();
        reference::avoidCollisions(n);
        benchmark::DoNotOptimize(n.data());
    }
}

// Start-up: 10 kinds (the built-in picture each time) rotated to 32 headings, 100 nibblers.
Settings startUpSettings() {
    Settings s;
    s.numberOfNibblers = 100;
    s.numberOfAngles = 32;
    s.nibblerKindCount = 10;
    s.nibblerFiles.assign(10, kDefaultNibblerName);
    s.nibblerRatios.assign(10, 1);
    return s;
}

// Builds the whole saver screen (kinds, rotations, population) once per iteration.
template <typename Screen, typename... Extra>
void startUp(benchmark::State& state, Extra... extra) {
    const Surface desktop = desktopPicture(1920, 1080);
    for (auto _ : state) {
        FixedClock clock{30000.0f};
        SeededRandom random{clock, 7};
        NoPictures pictures;
        const SaverEnvironment env{pictures, clock, random, [](const std::string&) { return false; }, 0, '/'};
        Screen screen(startUpSettings(), desktop, env, extra...);
        benchmark::DoNotOptimize(&screen);
    }
}

void fastStartUp(benchmark::State& state) { startUp<SaverScreen>(state); }
void literalStartUp(benchmark::State& state) {
    startUp<reference::ReferenceScreen>(state, reference::Rotation::Literal);
}

// Remembers every result, then prints fast against literal.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            // The registered name alone: fixed iteration counts must not hide a pair.
            millis_[run.run_name.function_name] = run.GetAdjustedRealTime() * multiplier(run.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        printPairs("Fast", "Literal", "fast (ms)", "literal (ms)");
        printPairs("Fast", "Copied", "lent (ms)", "copied (ms)");
    }

private:
    // Each benchmark named `first` + work beside `second` + work, and how many times slower the
    // second is.
    void printPairs(const std::string& first, const std::string& second, const char* firstTitle,
                    const char* secondTitle) const {
        std::printf("\n%-40s %14s %14s %10s\n", "work", firstTitle, secondTitle, "ratio");
        for (const auto& [name, a] : millis_) {
            if (name.rfind(first, 0) != 0) continue;
            const std::string work = name.substr(first.size());
            const auto b = millis_.find(second + work);
            if (b == millis_.end()) continue;
            std::printf("%-40s %14.4f %14.4f %9.2fx\n", work.c_str(), a, b->second, b->second / a);
        }
    }
    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        case benchmark::kSecond: return 1e3;
        }
        return 1.0;
    }
    std::map<std::string, double> millis_;
};

void registerAll() {
    const struct {
        std::int32_t w, h;
    } screens[] = {{1920, 1080}, {3840, 2160}};
    const std::int16_t populations[] = {9, 100, 1000, 32767};
    for (const auto& s : screens) {
        for (const std::int16_t n : populations) {
            const std::string work = "Tick/" + std::to_string(s.w) + "x" + std::to_string(s.h) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("Fast" + work).c_str(), fastTick, s.w, s.h, n)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Copied" + work).c_str(), copiedTick, s.w, s.h, n)->Unit(benchmark::kMillisecond);
            auto* literal = benchmark::RegisterBenchmark(("Literal" + work).c_str(), literalTick, s.w, s.h, n);
            literal->Unit(benchmark::kMillisecond);
            if (n > 5000) literal->Iterations(2);
        }
    }
    for (const std::int16_t n : populations) {
        const std::string work = "Collisions/1920x1080/" + std::to_string(n);
        benchmark::RegisterBenchmark(("Fast" + work).c_str(), fastCollisions, 1920, 1080, n)->Unit(benchmark::kMillisecond);
        auto* literal = benchmark::RegisterBenchmark(("Literal" + work).c_str(), literalCollisions, 1920, 1080, n);
        literal->Unit(benchmark::kMillisecond);
        if (n > 5000) literal->Iterations(2);
    }
    benchmark::RegisterBenchmark("FastStartUp/10kinds/32headings", fastStartUp)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LiteralStartUp/10kinds/32headings", literalStartUp)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
