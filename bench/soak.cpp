// nibblers-soak: a long run of the saver's core, to show that nothing grows or breaks over time.
// Built with the benchmarks (and by hand in a sanitizer build, where it matters most); run by
// hand. It prints the resident and the allocated memory and the time per tick as it goes, and
// fails on any exception or on a changed rectangle outside the screen.
//
//   nibblers-soak [TICKS] [NIBBLERS] [WIDTH HEIGHT] [--every K]
//
// Defaults: 1000000 ticks, 32767 nibblers, a 1920 x 1080 desktop, a line every 1000 ticks.
// Collision avoidance is on, and the nibblers eat to a tiled picture; hunger is 100.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/sprite.hpp"
#include "screen/memory_frame.hpp"
#include "screen/run_setup.hpp"
#include "support/test_platform.hpp"

namespace {

using namespace nib;

// Serves one picture for every path: 97 x 61 pixels (sizes that do not divide the screen, so
// the tiles are cut off at the edges), a pattern of its own.
class TilePicture final : public PictureLoader {
public:
    LoadedPicture load(const std::string&, const PictureLimits&) const override {
        Surface tile(97, 61);
        for (std::int32_t y = 0; y < tile.height(); ++y) {
            for (std::int32_t x = 0; x < tile.width(); ++x) {
                tile.set(x, y, static_cast<Pixel>((x * 5) << 16 | (y * 4) << 8 | ((x ^ y) & 0xFF)));
            }
        }
        return {std::move(tile), {}};
    }
};

// Bytes the program has allocated and not freed, where the C library tells (glibc): unlike the
// resident memory it does not move with fragmentation or with pages the allocator keeps.
long heapKb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);  // small blocks and mapped ones
#else
    return 0;
#endif
}

// Resident memory in KB, from /proc; 0 where there is none.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

template <typename Int>
bool parse(const char* text, Int& value) {
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc{} && end == s.data() + s.size();
}

int run(int argc, char** argv) {
    long ticks = 1000000;
    std::int16_t nibblers = 32767;
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    long every = 1000;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
            if (!parse(argv[++i], every) || every < 1) return 2;
            continue;
        }
        bool ok = false;
        switch (positional++) {
        case 0:
            ok = parse(argv[i], ticks);
            break;
        case 1:
            ok = parse(argv[i], nibblers);
            break;
        case 2:
            ok = parse(argv[i], width);
            break;
        case 3:
            ok = parse(argv[i], height);
            break;
        default:
            break;
        }
        if (!ok) {
            std::fputs("usage: nibblers-soak [TICKS] [NIBBLERS] [WIDTH HEIGHT] [--every K]\n", stderr);
            return 2;
        }
    }

    Settings s;
    s.numberOfNibblers = nibblers;
    s.collisionDetection = 1;
    s.hunger = 100;
    s.eatMode = 1;
    s.imageFilename = "tile";
    s.imageMode = 2;
    const TilePicture pictures;
    const testing::TestPlatform platform(pictures, [](const std::string&) { return true; });
    MemoryFrame frame(width, height);

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // A bare desktop: nothing but the desktop colour.
    const auto run = prepareRun(platform, {s, 20261213}, Surface(width, height, kClassicDesktopColor), frame);
    SaverScreen& screen = run->screen();
    const double startUp = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf(
        "soak: %d nibblers on %d x %d, collisions on, eating to a tiled picture; start-up %.2f s, %ld KB "
        "resident, %ld KB allocated\n",
        static_cast<int>(screen.nibblers().size()), width, height, startUp, residentKb(), heapKb());
    for (const std::string& note : screen.notes()) std::printf("soak: note: %s\n", note.c_str());
    std::fflush(stdout);

    auto last = Clock::now();
    for (long t = 1; t <= ticks; ++t) {
        for (const Rect& r : screen.animate()) {
            if (r.empty() || r.x < 0 || r.y < 0 || r.right() > width || r.bottom() > height) {
                std::fprintf(stderr, "soak: tick %ld changed a rectangle outside the screen\n", t);
                return 1;
            }
        }
        if (t % every == 0 || t == ticks) {
            const auto now = Clock::now();
            const long done = t % every == 0 ? every : t % every;
            std::printf("soak: tick %ld, %.2f ms a tick, %ld KB resident, %ld KB allocated, %.0f s\n", t,
                        std::chrono::duration<double, std::milli>(now - last).count() / static_cast<double>(done),
                        residentKb(), heapKb(), std::chrono::duration<double>(now - started).count());
            std::fflush(stdout);
            last = now;
        }
    }
    std::printf("soak: %ld ticks done\n", ticks);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
