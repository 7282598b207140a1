// Drawings from anywhere, as nibblers-make-kind reads them on Linux: the GIF block walk, every
// frame through GdkPixbuf under small limits, and a kind made of them. Never a crash, never a
// frame beyond the limits, a failure always says why, and a made kind is a strip the saver takes
// with every opaque pixel inside the rotation disc.
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "posix/gdk_frames.hpp"
#include "graphics/gif_structure.hpp"
#include "kinds/kind_maker.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto layout = gifLayout(bytes)) {
        fuzz::check(layout->images.size() <= size / 10, "every image takes at least ten bytes");
        for (const GifImage& image : layout->images) {
            fuzz::check(image.width <= 0xFFFF && image.height <= 0xFFFF && image.disposal <= 7,
                        "fields within their bits");
        }
    }

    const PictureLimits limits{64, 64 * 64 * 8};
    const auto path = fuzz::writeScratch("drawing", bytes);
    const LoadedFrames loaded = GdkFrameLoader{}.loadFrames(path.string(), limits);
    if (!loaded.ok()) {
        fuzz::check(!loaded.problem.empty() && loaded.frames.empty(), "a failure says why and holds no frame");
        return 0;
    }
    std::int64_t pixels = 0;
    for (const RgbaPicture& f : loaded.frames) {
        fuzz::check(f.width > 0 && f.height > 0 && f.width <= 64 && f.height <= 64, "frames keep the side limit");
        fuzz::check(f.pixels.size() == static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height),
                    "whole frames");
        pixels += std::int64_t{f.width} * f.height;
    }
    fuzz::check(pixels <= limits.maxPixels, "frames together keep the pixel limit");

    // The recipe from the input's last bytes: a facing, a threshold, a size.
    fuzz::Bytes tail(data + (size > 3 ? size - 3 : 0), size > 3 ? 3 : size);
    KindRecipe recipe;
    recipe.facing = tail.byte() * 1.5;
    recipe.alphaThreshold = 1 + tail.byte() % 255;
    recipe.size = tail.byte() % 2 == 0 ? 0 : 16;
    const MadeKind kind = makeKind(loaded.frames, recipe);
    if (!kind.ok()) {
        fuzz::check(kind.strip.empty(), "a refusal holds no strip");
        return 0;
    }
    const std::int32_t side = kind.layout.frameWidth;
    fuzz::check(stripLayout(kind.strip.width(), kind.strip.height()) == kind.layout, "the saver reads the layout made");
    // The rotation turns a frame about pixel (c, c), c = side / 2 rounded half to even.
    const std::int32_t half = side / 2;
    const std::int32_t c = side % 2 == 0 ? half : half + half % 2;
    for (std::int32_t f = 0; f < kind.layout.frames; ++f) {
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const Pixel mask = kind.strip.get(f * side + x, side + y);
                fuzz::check(mask == 0 || mask == 0xFFFFFF, "masks are black or white");
                if (mask != 0) {
                    fuzz::check(kind.strip.get(f * side + x, y) == 0, "transparent pixels are black");
                } else {
                    const std::int64_t dx = x - c, dy = y - c;
                    fuzz::check(dx * dx + dy * dy <= std::int64_t{c - 1} * (c - 1),
                                "opaque pixels lie inside the disc");
                }
            }
        }
    }
    return 0;
}
