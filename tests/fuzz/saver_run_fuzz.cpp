// A whole saver run of a few ticks from any settings the file can hold, on a small desktop:
// never a failed start-up, never a failed tick, every changed rectangle inside the screen.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/sprite.hpp"
#include "fuzz_support.hpp"
#include "screen/memory_frame.hpp"
#include "screen/run_setup.hpp"
#include "settings/settings.hpp"
#include "support/test_platform.hpp"

namespace {

using namespace nib;

// Pictures for the eat image and the kinds: "wide" and "tall" load, anything else does not.
class TwoPictures final : public PictureLoader {
public:
    // A path containing "wide" gets 150 x 50 and one containing "tall" gets 7 x 300, checked in
    // that order, so a path with both gets the wide one. Any other path gets an empty surface and
    // a problem text. The limits are ignored.
    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        if (path.find("wide") != std::string::npos) return {Surface(150, 50, 0x00FF8040), {}};
        if (path.find("tall") != std::string::npos) return {Surface(7, 300, 0x00102030), {}};
        return {{}, "no picture " + path};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    Settings s;
    // Fields are drawn from the input in this order, so reordering these lines changes what every
    // stored corpus input means.
    s.numberOfNibblers = in.smallOrAny16(200);
    s.numberOfAngles = in.smallOrAny16(40);
    s.eatMode = in.smallOrAny16(2);
    s.colorMode = in.smallOrAny16(2);
    s.backgroundColor = in.i32();
    // One byte in two picks the loadable wide picture. Otherwise up to 12 bytes of input make the
    // name, which TwoPictures loads only if it contains "wide" or "tall".
    s.imageFilename = in.byte() % 2 ? "wide.bmp" : in.text(12);
    s.imageMode = in.smallOrAny16(3);
    s.hunger = in.smallOrAny16(140);
    s.collisionDetection = in.smallOrAny16(2);
    s.interval = in.i32();
    // The kind lists hold 1 to 6 entries.
    const int kinds = 1 + in.byte() % 6;
    // A byte below 240 keeps the declared count equal to the list length. In the other 16 of 256
    // cases any 16-bit count is drawn, so counts that disagree with the lists are run too.
    s.nibblerKindCount = in.byte() < 240 ? static_cast<std::int16_t>(kinds) : in.i16();
    s.nibblerFiles.assign(static_cast<std::size_t>(kinds), std::string());
    s.nibblerRatios.assign(static_cast<std::size_t>(kinds), 0);
    for (int k = 0; k < kinds; ++k) {
        const std::uint8_t pick = in.byte();
        // Two bits choose the file: 0 the built-in kind, 1 and 2 the scratch kind files written
        // below, 3 a name of up to 10 bytes from the input.
        s.nibblerFiles[static_cast<std::size_t>(k)] = pick % 4 == 0   ? std::string(kDefaultNibblerName)
                                                      : pick % 4 == 1 ? (fuzz::scratchFolder() / "wide.nibbler").string()
                                                      : pick % 4 == 2 ? (fuzz::scratchFolder() / "tall.nibbler").string()
                                                                      : in.text(10);
        s.nibblerRatios[static_cast<std::size_t>(k)] = in.smallOrAny16(100);
    }
    // The screen is 1 to 96 by 1 to 64 pixels, and there are 0 to 15 ticks, so zero ticks checks
    // start-up alone.
    const std::int32_t width = 1 + in.byte() % 96;
    const std::int32_t height = 1 + in.byte() % 64;
    const int ticks = in.byte() % 16;

    // The static initializer writes both kind files once per process, before the first run needs
    // them. Later inputs reuse the files.
    static const bool kindFilesWritten = [] {
        fuzz::writeScratch("wide.nibbler", "wide.bmp\r\n 10 \r\n 12 \r\n");
        fuzz::writeScratch("tall.nibbler", "tall.bmp\r\n-3 \r\n 0 \r\n");
        return true;
    }();
    (void)kindFilesWritten;

    const TwoPictures pictures;
    // The second argument answers true for the same names that TwoPictures can load.
    const testing::TestPlatform platform(pictures, [](const std::string& name) {
        return name.find("wide") != std::string::npos || name.find("tall") != std::string::npos;
    });
    // A repeatable run: its clock stands still, so both draws of the input go to the seed.
    const std::uint64_t clockBits = in.u16();
    // The seed holds 48 bits: 32 from the input shifted above 16 more. For example, u32 1 and u16
    // 2 give 0x10002.
    const std::uint64_t seed = (std::uint64_t{in.u32()} << 16) | clockBits;
    MemoryFrame frame(width, height);
    const auto run = prepareRun(platform, {s, seed}, Surface(width, height, 0x00808080), frame);
    SaverScreen& screen = run->screen();
    // A negative numberOfNibblers is expected to give an empty population.
    fuzz::check(screen.nibblers().size() == static_cast<std::size_t>(std::max<std::int16_t>(s.numberOfNibblers, 0)),
                "the population is numberOfNibblers, whatever the ratios");
    for (const std::string& note : screen.notes()) fuzz::check(!note.empty(), "a note says something");
    for (int t = 0; t < ticks; ++t) {
        // Each rectangle animate returns must be non-empty and lie within width x height.
        for (const Rect& r : screen.animate()) {
            fuzz::check(!r.empty() && r.x >= 0 && r.y >= 0 && r.right() <= width && r.bottom() <= height,
                        "changed rectangles lie inside the screen");
        }
    }
    return 0;
}
