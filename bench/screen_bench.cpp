// The saver screen's tick and start-up, fast path against the literal reference, on the same
// seeded work. Each tick benchmark starts from a run warmed up for a number of ticks (nibblers
// spread over the screen), and each iteration is one more tick of it. The literal tick copies
// its whole back buffer to a screen surface, as the literal program does. The fast tick
// composes straight into memory the shell lends (a frame target over its DIB section or
// shared-memory image), as the shells do; the copied tick is the fast tick the way the shells
// did it before: composed into a back buffer, then the rectangles it presents copied into the
// shell's frame.
// The start-up builds the whole saver screen from its kinds' files; the first tick is the tick of a
// fresh run, every nibbler still crowded just outside the edges.
// At the end two tables print the times and ratios: fast against literal, lent against copied.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <random>
#include <span>
#include <vector>

#include "base/fields.hpp"
#include "base/file_read.hpp"
#include "base/path_text.hpp"
#include "base/random.hpp"
#include "graphics/builtin_pictures.hpp"
#include "reference/reference_screen.hpp"
#include "screen/collisions.hpp"
#include "screen/run_setup.hpp"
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
    Surface s(width, height, kClassicDesktopColor);
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int w = 0; w < 24; ++w) {
        const auto x = static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(width));
        const auto y = static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(height));
        const Rect win{x, y, width / 4 + static_cast<std::int32_t>(next() % 200),
                       height / 4 + static_cast<std::int32_t>(next() % 150)};
        s.fill(win, 0x808080);
        s.fill({win.x + 2, win.y + 2, win.w - 4, 20}, 0x000080);
        s.fill({win.x + 4, win.y + 24, win.w - 8, win.h - 28}, 0xF0F0F0);
        for (std::int32_t ty = win.y + 30; ty < win.bottom() - 10; ty += 14) {
            s.fill({win.x + 10, ty,
                    static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(std::max(win.w - 20, 1))), 8},
                   0x202020);
        }
    }
    return s;
}

// The shell's memory the screen composes into. The fast tick presents nothing more; the copied
// tick, the way the shells did it before, copies each presented rectangle on into a second
// buffer, `shown`, as a shell would copy its back buffer to the frame it shows.
class BenchFrame final : public FrameTarget {
public:
    BenchFrame(std::int32_t width, std::int32_t height) : memory(width, height), shown(width, height) {}
    SurfaceView acquire() override { return memory; }
    void present(std::span<const Rect> changed) override {
        if (!copying) return;
        for (const Rect& c : changed) shown.copyFrom(memory, c, c.x, c.y);
    }
    Surface memory;
    Surface shown;
    bool copying = false;
};

struct Run {
    FixedClock clock{30000.0f};
    SeededRandom random{clock, 42};
    NoPictures pictures;
    std::unique_ptr<BenchFrame> frame;
    std::unique_ptr<SaverScreen> screen;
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
        const SaverEnvironment env{r.pictures, r.clock, r.random, [](const std::string&) { return false; },
                                   0x2A3A4E,   '/'};
        // The shell's memory is made after the desktop's picture, as a shell makes it after its
        // capture: where the two lie relative to each other changes how fast rows copy between them.
        Surface desktop = desktopPicture(width, height);
        r.frame = std::make_unique<BenchFrame>(width, height);
        r.screen = std::make_unique<SaverScreen>(tickSettings(nibblers), std::move(desktop), env, *r.frame);
        for (int t = 0; t < warmUpTicks(nibblers); ++t) r.screen->animate();
        r.frame->shown.copyFrom(r.frame->memory, r.frame->memory.bounds(), 0, 0);
    }
    return *slot;
}

// The frame is composed in the lent memory; the shell puts the rectangles on screen from there.
void fastTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    Run& r = warmedRun(width, height, nibblers);
    r.frame->copying = false;
    std::int64_t area = 0;
    for (auto _ : state) {
        for (const Rect& c : r.screen->animate()) area += std::int64_t{c.w} * c.h;
    }
    state.counters["shown_px"] = benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
}

// The same tick, and then the rectangles it presents copied into a second buffer.
void copiedTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    Run& r = warmedRun(width, height, nibblers);
    r.frame->shown.copyFrom(r.frame->memory, r.frame->memory.bounds(), 0, 0);
    r.frame->copying = true;
    std::int64_t area = 0;
    for (auto _ : state) {
        for (const Rect& c : r.screen->animate()) area += std::int64_t{c.w} * c.h;
    }
    r.frame->copying = false;
    state.counters["shown_px"] = benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
}

void literalTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    Run& r = warmedRun(width, height, nibblers);
    SeededRandom random = r.random;  // the run's next draws
    reference::ReferenceScreen literal(r.screen->model(), r.screen->frame(), random);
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

// Start-up benchmarks read their kinds through the real nibbler-file loader. Pictures come from
// memory when the benchmark drew them, else from 24-bit uncompressed BMP files on disk (the
// gallery's pictures are such files).
class BenchPictures final : public PictureLoader {
public:
    std::map<std::string, Surface> drawn;

    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        const auto it = drawn.find(path);
        if (it != drawn.end()) return {it->second, {}};
        return readBmp(path);
    }

private:
    static std::uint32_t little(const std::string& d, std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(d[at + static_cast<std::size_t>(i)]);
        return v;
    }
    static LoadedPicture readBmp(const std::string& path) {
        const FileBytes file = readFileBytes(pathFromUtf8(path), std::uintmax_t{64} << 20);
        const std::string& d = file.bytes;
        if (!file.ok() || d.size() < 54 || d.compare(0, 2, "BM") != 0) return {{}, "bench: no BMP " + path};
        const auto offset = little(d, 10, 4);
        const auto w = static_cast<std::int32_t>(little(d, 18, 4));
        const auto h = static_cast<std::int32_t>(little(d, 22, 4));
        if (little(d, 28, 2) != 24 || little(d, 30, 4) != 0 || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
            return {{}, "bench: not a bottom-up 24-bit uncompressed BMP " + path};
        }
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
        if (d.size() < offset + stride * static_cast<std::size_t>(h)) return {{}, "bench: short BMP " + path};
        Surface s(w, h);
        for (std::int32_t y = 0; y < h; ++y) {
            const std::size_t row = offset + stride * static_cast<std::size_t>(h - 1 - y);
            for (std::int32_t x = 0; x < w; ++x) s.set(x, y, little(d, row + static_cast<std::size_t>(x) * 3, 3));
        }
        return {std::move(s), {}};
    }
};

// Nibbler files in a temporary folder, removed at the end.
class KindFolder {
public:
    KindFolder()
        : path_(std::filesystem::temp_directory_path() / ("nibblers-bench-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ~KindFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    KindFolder(const KindFolder&) = delete;
    KindFolder& operator=(const KindFolder&) = delete;

    // A nibbler file naming `name`.bmp, whose picture is served from memory.
    std::string add(const std::string& name, Surface picture, BenchPictures& pictures) {
        const std::filesystem::path file = path_ / (name + ".nibbler");
        std::ofstream(file) << name << ".bmp\n20\n25\n";
        pictures.drawn[(path_ / (name + ".bmp")).string()] = std::move(picture);
        return file.string();
    }

private:
    std::filesystem::path path_;
};

// The built-in strip with its colours changed by `salt`: a distinct picture of the same layout.
Surface saltedBuiltIn(Pixel salt) {
    Surface s = builtinNibbler();
    const std::int32_t frameRows = s.height() / 2;
    for (std::int32_t y = 0; y < frameRows; ++y) {
        for (std::int32_t x = 0; x < s.width(); ++x) {
            if (s.get(x, y) != 0) s.set(x, y, (s.get(x, y) ^ salt) | 0x010101);
        }
    }
    return s;
}

struct StartUpWork {
    BenchPictures pictures;
    KindFolder folder;
    Settings settings;
};

// 10 kinds of 48 x 48 frames, each its own picture (the built-in one in ten colourings: kinds
// showing one picture may share its strips), 32 headings, 100 nibblers.
StartUpWork& tenKinds() {
    static StartUpWork work;
    static const bool filled = [](StartUpWork& w) {
        w.settings.numberOfNibblers = 100;
        w.settings.numberOfAngles = 32;
        w.settings.nibblerKinds.clear();
        for (int k = 0; k < 10; ++k) {
            const auto salt = static_cast<Pixel>(0x1F3D5B * (k + 1)) & kColorBits;
            w.settings.nibblerKinds.push_back(
                {w.folder.add("kind" + std::to_string(k), saltedBuiltIn(salt), w.pictures), 1});
        }
        return true;
    }(work);
    (void)filled;
    return work;
}

// The built-in kind and the four gallery kinds of resources/kinds, 32 headings, 100 nibblers.
StartUpWork& galleryKinds() {
    static StartUpWork work;
    static const bool filled = [](StartUpWork& w) {
        w.settings.numberOfNibblers = 100;
        w.settings.numberOfAngles = 32;
        w.settings.nibblerKinds = {{kDefaultNibblerName, 1}};
        for (const char* name : {"ant", "ladybird", "caterpillar", "tortoise"}) {
            w.settings.nibblerKinds.push_back({std::string(NIBBLERS_KINDS_DIR) + "/" + name + ".nibbler", 1});
        }
        return true;
    }(work);
    (void)filled;
    return work;
}

bool fileOnDisk(const std::string& path) { return std::filesystem::is_regular_file(path); }

// Builds the whole saver screen (kinds, rotations, population) once per iteration. The desktop
// is copied in and the screen torn down with the clock stopped: the capture is the shell's.
template <typename Screen, typename... Extra>
void startUp(benchmark::State& state, StartUpWork& work, Extra... extra) {
    const Surface desktop = desktopPicture(1920, 1080);
    for (auto _ : state) {
        state.PauseTiming();
        Surface captured = desktop;
        FixedClock clock{30000.0f};
        SeededRandom random{clock, 7};
        const SaverEnvironment env{work.pictures, clock, random, fileOnDisk, 0, '/'};
        state.ResumeTiming();
        auto screen = std::make_unique<Screen>(work.settings, std::move(captured), env, extra...);
        benchmark::DoNotOptimize(screen.get());
        state.PauseTiming();
        for (const NibblerKind& k : screen->model().kinds) {
            if (!k.problem.empty()) state.SkipWithError(k.problem.c_str());
        }
        screen.reset();
        state.ResumeTiming();
    }
}

void fastStartUp(benchmark::State& state, StartUpWork& (*work)()) { startUp<SaverScreen>(state, work()); }
void literalStartUp(benchmark::State& state, StartUpWork& (*work)()) {
    startUp<reference::ReferenceScreen>(state, work(), reference::Rotation::Literal);
}

// The first tick of a run: every nibbler still crowded just outside the edges where it started.
void fastFirstTick(benchmark::State& state, std::int32_t width, std::int32_t height, std::int16_t nibblers) {
    const Surface desktop = desktopPicture(width, height);
    for (auto _ : state) {
        state.PauseTiming();
        FixedClock clock{30000.0f};
        SeededRandom random{clock, 42};
        NoPictures pictures;
        const SaverEnvironment env{pictures, clock, random, [](const std::string&) { return false; }, 0x2A3A4E, '/'};
        auto screen = std::make_unique<SaverScreen>(tickSettings(nibblers), desktop, env);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen->animate().data());
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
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
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1.0;
    }
    std::map<std::string, double> millis_;
};

void registerAll() {
    const struct { std::int32_t w, h; } screens[] = {{1920, 1080}, {3840, 2160}};
    const std::int16_t populations[] = {9, 100, 1000, 32767};
    for (const auto& s : screens) {
        for (const std::int16_t n : populations) {
            const std::string work =
                "Tick/" + std::to_string(s.w) + "x" + std::to_string(s.h) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("Fast" + work).c_str(), fastTick, s.w, s.h, n)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Copied" + work).c_str(), copiedTick, s.w, s.h, n)
                ->Unit(benchmark::kMillisecond);
            auto* literal = benchmark::RegisterBenchmark(("Literal" + work).c_str(), literalTick, s.w, s.h, n);
            literal->Unit(benchmark::kMillisecond);
            if (n > 5000) literal->Iterations(2);
        }
    }
    for (const std::int16_t n : populations) {
        const std::string work = "Collisions/1920x1080/" + std::to_string(n);
        benchmark::RegisterBenchmark(("Fast" + work).c_str(), fastCollisions, 1920, 1080, n)
            ->Unit(benchmark::kMillisecond);
        auto* literal = benchmark::RegisterBenchmark(("Literal" + work).c_str(), literalCollisions, 1920, 1080, n);
        literal->Unit(benchmark::kMillisecond);
        if (n > 5000) literal->Iterations(2);
    }
    const struct {
        const char* name;
        StartUpWork& (*work)();
    } startUps[] = {{"10kinds", tenKinds}, {"gallery5", galleryKinds}};
    for (const auto& s : startUps) {
        const std::string work = std::string("StartUp/") + s.name + "/32headings";
        benchmark::RegisterBenchmark(("Fast" + work).c_str(), fastStartUp, s.work)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Literal" + work).c_str(), literalStartUp, s.work)->Unit(benchmark::kMillisecond);
    }
    for (const std::int16_t n : {std::int16_t{1000}, std::int16_t{32767}}) {
        const std::string work = "FirstTick/1920x1080/" + std::to_string(n);
        benchmark::RegisterBenchmark(("Fast" + work).c_str(), fastFirstTick, 1920, 1080, n)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Every start-up iteration frees tens of megabytes. Left to its thresholds, glibc hands them
    // back to the system or keeps them depending on which benchmarks ran before, and the next
    // iteration faults them in afresh or not: the figure would measure the allocator. Kept, the
    // start-ups measure their own work on memory a process has already touched.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
