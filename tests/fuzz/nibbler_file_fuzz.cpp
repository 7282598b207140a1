// A nibbler file as a user may have written it, with a picture of any size, loaded as a kind and
// run for a few ticks on a screen of any size up to 16384 pixels a side: never a failed start-up or
// tick; a kind that cannot run is a broken kind with the built-in picture.
//
// Input: the picture's width and height (2 bytes each), the screen's width and height (2 bytes
// each), headings and population (1 byte each), then the nibbler file's text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/random.hpp"
#include "fuzz_support.hpp"
#include "kinds/kinds.hpp"
#include "screen/saver_screen.hpp"
#include "settings/settings.hpp"

namespace {

using namespace nib;

// Serves one picture, of the size the input chose, for every path.
class OnePicture final : public PictureLoader {
public:
    OnePicture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
    LoadedPicture load(const std::string&, const PictureLimits&) const override {
        Surface s(width_, height_);
        for (std::int32_t y = 0; y < height_; ++y) {
            for (std::int32_t x = 0; x < width_; ++x) {
                s.set(x, y, y * 2 < height_ ? ((x * 7 + y * 13) & 0xFF) * 0x010101u : ((x + y) % 3 ? 0xFFFFFF : 0));
            }
        }
        return {std::move(s), {}};
    }

private:
    std::int32_t width_;
    std::int32_t height_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const std::int32_t pictureWidth = in.u16() % 600;
    const std::int32_t pictureHeight = in.u16() % 300;
    // Screens up to 16384 pixels a side: beyond, a nibbler's own 16-bit position can overflow
    // whatever its kind (reported, not a crash, and not what this target is about).
    std::int32_t screenWidth = in.u16() % 16385;
    std::int32_t screenHeight = in.u16() % 16385;
    // Keep the desktop small enough to run thousands of times a second; either side may still be long.
    while (std::int64_t{screenWidth} * screenHeight > (1 << 18)) {
        (screenWidth > screenHeight ? screenWidth : screenHeight) /= 2;
    }
    const std::int16_t headings = static_cast<std::int16_t>(in.byte() % 40);
    const std::int16_t population = static_cast<std::int16_t>(1 + in.byte() % 24);
    const auto file = fuzz::writeScratch("kind.nibbler", in.rest());

    const OnePicture pictures(pictureWidth, pictureHeight);
    const auto exists = [](const std::string&) { return true; };
    const NibblerKind kind = loadNibblerKind(file.string(), pictures, exists, '/');
    fuzz::check(kind.frames >= 1 && kind.frameWidth >= 1 && kind.frameHeight >= 1, "every kind has frames");
    fuzz::check(!kind.image.empty(), "every kind has a picture");
    fuzz::check(!kind.builtIn || !kind.problem.empty(), "a fallback says why");

    Settings s;
    s.numberOfNibblers = population;
    s.numberOfAngles = headings;
    s.hunger = 100;
    s.nibblerKinds = {{kDefaultNibblerName, 1}, {file.string(), 3}};
    FixedClock clock(100.0f);
    SeededRandom random(clock, size);
    const SaverEnvironment env{pictures, clock, random, exists, 0, '/'};
    SaverScreen screen(s, Surface(std::max(screenWidth, 1), std::max(screenHeight, 1), 0x336699), env);
    for (int tick = 0; tick < 40; ++tick) screen.animate();
    return 0;
}
