// Start-up rotation: 10 kinds x 32 headings, the fast rotation against the literal one. The kinds
// show ten different pictures of one layout, and the fast rotation turns them one after another
// with one rotator, as the start-up does.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <vector>

#include "graphics/builtin_pictures.hpp"
#include "reference/literal_rotation.hpp"
#include "kinds/kinds.hpp"
#include "kinds/rotation.hpp"

namespace {

constexpr int kKinds = 10;
constexpr std::int16_t kHeadings = 32;

// The built-in strip for 48-pixel frames; larger frames are the built-in strip stretched. Each
// kind's copy has its colours changed, so that no two kinds show the same picture.
std::vector<nib::Surface> stripsWithFrames(std::int32_t frame) {
    nib::Surface strip = nib::builtinNibbler();
    if (frame != 48) {
        const nib::Surface builtIn = strip;
        strip = nib::Surface(frame * 4, frame * 2);
        strip.stretchFrom(builtIn, builtIn.bounds(), strip.bounds());
    }
    std::vector<nib::Surface> strips;
    for (int k = 0; k < kKinds; ++k) {
        nib::Surface s = strip;
        const auto salt = static_cast<nib::Pixel>(0x1F3D5B * (k + 1)) & nib::kColorBits;
        for (std::int32_t y = 0; y < s.height() / 2; ++y) {
            for (std::int32_t x = 0; x < s.width(); ++x) {
                if (s.get(x, y) != 0) s.set(x, y, (s.get(x, y) ^ salt) | 0x010101);
            }
        }
        strips.push_back(std::move(s));
    }
    return strips;
}

template <typename Rotate>
std::size_t rotateAllKinds(const std::vector<nib::Surface>& strips, Rotate rotate) {
    std::size_t count = 0;
    for (const nib::Surface& strip : strips) {
        count += rotate(strip, *nib::stripLayout(strip.width(), strip.height()), kHeadings).size();
    }
    return count;
}

std::size_t rotateFast(const std::vector<nib::Surface>& strips) {
    nib::StripRotator rotator;
    return rotateAllKinds(strips, [&rotator](const nib::Surface& s, const nib::StripLayout& l, std::int16_t n) {
        return rotator.rotate(s, l, n);
    });
}

std::size_t rotateLiteral(const std::vector<nib::Surface>& strips) {
    return rotateAllKinds(strips, [](const nib::Surface& s, const nib::StripLayout& l, std::int16_t n) {
        return nib::reference::rotateStripsLiteral(s, l, n);
    });
}

void BM_RotateFast(benchmark::State& state) {
    const std::vector<nib::Surface> strips = stripsWithFrames(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rotateFast(strips));
}

void BM_RotateLiteral(benchmark::State& state) {
    const std::vector<nib::Surface> strips = stripsWithFrames(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rotateLiteral(strips));
}

BENCHMARK(BM_RotateFast)->Arg(48)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateLiteral)->Arg(48)->Arg(128)->Unit(benchmark::kMillisecond);

template <typename F>
double bestMilliseconds(F f) {
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void printRatios() {
    for (const std::int32_t frame : {48, 128}) {
        const std::vector<nib::Surface> strips = stripsWithFrames(frame);
        const double fast = bestMilliseconds([&] { benchmark::DoNotOptimize(rotateFast(strips)); });
        const double literal = bestMilliseconds([&] { benchmark::DoNotOptimize(rotateLiteral(strips)); });
        std::printf(
            "rotation, %d kinds x %d headings, 4 frames of %d x %d: fast %.2f ms, literal %.2f ms, %.1f times faster\n",
            kKinds, kHeadings, frame, frame, fast, literal, literal / fast);
    }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Kept by the allocator, the strips' memory is reused by the next round instead of being
    // faulted in afresh or not, depending on the allocator's thresholds (as in screen_bench).
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    printRatios();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
