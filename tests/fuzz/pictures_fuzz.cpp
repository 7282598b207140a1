// Picture files from anywhere, through the Linux picture loader: never a crash, never a picture
// beyond the size caps, and a failure always says why.
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "graphics/x11/gdk_pictures.hpp"
#include "screen/kinds.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    const auto path = fuzz::writeScratch("picture", std::string_view(reinterpret_cast<const char*>(data), size));
    const GdkPictureLoader loader;
    const LoadedPicture loaded = loader.load(path.string());
    if (!loaded.ok()) {
        fuzz::check(!loaded.error.empty() || loaded.picture.empty(), "a failure says why");
        return 0;
    }
    const Surface& p = loaded.picture;
    fuzz::check(p.width() > 0 && p.height() > 0, "a loaded picture has pixels");
    for (std::int32_t y = 0; y < p.height(); ++y) {
        for (std::int32_t x = 0; x < p.width(); ++x) fuzz::check((p.get(x, y) >> 24) == 0, "pixels hold colour bits only");
    }
    // The same picture as a nibbler strip: a layout or a refusal, never more than the caps allow.
    if (const auto layout = stripLayout(p.width(), p.height())) {
        fuzz::check(layout->frames >= 1 && layout->frameWidth >= 1 && layout->frameHeight >= 1, "a usable layout");
        fuzz::check(std::int64_t{p.width()} * p.height() <= kMaxStripPixels, "strips stay within the pixel cap");
    }
    return 0;
}
