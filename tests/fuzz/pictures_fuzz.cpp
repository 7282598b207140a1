// Picture files from anywhere, through the Linux picture loader, under the limits of each use
// and under small ones that the fuzzer's small inputs can reach: never a crash, never a picture
// beyond the limits, and a failure always says why.
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "posix/gdk_pictures.hpp"
#include "kinds/kinds.hpp"

namespace {

void loadWithin(const std::string& path, const nib::PictureLimits& limits) {
    using namespace nib;
    const LoadedPicture loaded = loadPicture(GdkPictureLoader{}, path, limits);
    if (!loaded.ok()) {
        fuzz::check(!loaded.problem.empty() && loaded.picture.empty(), "a failure says why and holds no picture");
        return;
    }
    const Surface& p = loaded.picture;
    fuzz::check(p.width() > 0 && p.height() > 0, "a loaded picture has pixels");
    fuzz::check(p.width() <= limits.maxSide && p.height() <= limits.maxSide, "a loaded picture keeps the side limit");
    fuzz::check(std::int64_t{p.width()} * p.height() <= limits.maxPixels, "a loaded picture keeps the pixel limit");
    for (std::int32_t y = 0; y < p.height(); ++y) {
        for (std::int32_t x = 0; x < p.width(); ++x)
            fuzz::check((p.get(x, y) >> 24) == 0, "pixels hold colour bits only");
    }
    // The same picture as a nibbler strip: a layout or a refusal, never more than the caps allow.
    if (const auto layout = stripLayout(p.width(), p.height())) {
        fuzz::check(layout->frames >= 1 && layout->frameWidth >= 1 && layout->frameHeight >= 1, "a usable layout");
        fuzz::check(std::int64_t{p.width()} * p.height() <= kMaxStripPixels, "strips stay within the pixel cap");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    const auto path = fuzz::writeScratch("picture", std::string_view(reinterpret_cast<const char*>(data), size));
    loadWithin(path.string(), kAnyPictureLimits);
    loadWithin(path.string(), kStripLimits);
    loadWithin(path.string(), PictureLimits{16, 200});
    return 0;
}
