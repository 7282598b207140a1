// Start-up rotation: 10 kinds x 32 headings, the fast rotation against the literal one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "graphics/builtin_pictures.hpp"
#include "reference/literal_rotation.hpp"
#include "screen/kinds.hpp"
#include "screen/rotation.hpp"

namespace {

constexpr int kKinds = 10;
constexpr std::int16_t kHeadings = 32;

// The built-in strip for 48-pixel frames; larger frames are the built-in strip stretched.
nib::Surface stripWithFrames(std::int32_t frame) {
    const nib::Surface builtIn = nib::builtinNibbler();
    if (frame == 48) return builtIn;
    nib::Surface strip(frame * 4, frame * 2);
    strip.stretchFrom(builtIn, builtIn.bounds(), strip.bounds());
    return strip;
}

template <typename Rotate>
std::size_t rotateAllKinds(const nib::Surface& strip, Rotate rotate) {
    const nib::StripLayout layout = *nib::stripLayout(strip.width(), strip.height());
    std::size_t strips = 0;
    for (int k = 0; k < kKinds; ++k) strips += rotate(strip, layout, kHeadings).size();
    return strips;
}

void BM_RotateFast(benchmark::State& state) {
    const nib::Surface strip = stripWithFrames(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotateAllKinds(strip, [](const nib::Surface& s, const nib::StripLayout& l, std::int16_t n) {
            return nib::rotateStrips(s, l, n);
        }));
    }
}

void BM_RotateLiteral(benchmark::State& state) {
    const nib::Surface strip = stripWithFrames(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotateAllKinds(strip, [](const nib::Surface& s, const nib::StripLayout& l, std::int16_t n) {
            return nib::reference::rotateStripsLiteral(s, l, n);
        }));
    }
}

BENCHMARK(BM_RotateFast)->Arg(48)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateLiteral)->Arg(48)->Arg(128)->Unit(benchmark::kMillisecond);

template <typename F>
double bestMilliseconds(F f) {
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void printRatios() {
    for (const std::int32_t frame : {48, 128}) {
        const nib::Surface strip = stripWithFrames(frame);
        const double fast = bestMilliseconds([&] {
            benchmark::DoNotOptimize(rotateAllKinds(strip, [](const nib::Surface& s, const nib::StripLayout& l, std::int16_t n) {
                return nib::rotateStrips(s, l, n);
            }));
        });
        const double literal = bestMilliseconds([&] {
            benchmark::DoNotOptimize(rotateAllKinds(strip, [](const nib::Surface& s, const nib::StripLayout& l, std::int16_t n) {
                return nib::reference::rotateStripsLiteral(s, l, n);
            }));
        });
        std::printf("rotation, %d kinds x %d headings, 4 frames of %d x %d: fast %.2f ms, literal %.2f ms, %.1f times faster\n",
                    kKinds, kHeadings, frame, frame, fast, literal, literal / fast);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    printRatios();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
