// Draws every heading of the built-in nibbler into one PNG, to look at: per heading the rotated
// strip (frames above, masks beneath) and the frames put over a desktop-like background through
// their masks, as the saver draws them.
// Usage: nibblers-show-headings <out.png> [numberOfAngles]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/builtin_pictures.hpp"
#include "png.hpp"
#include "screen/kinds.hpp"

namespace {

// A soft blue-to-teal gradient with a light band, like a desktop wallpaper.
nib::Pixel desktop(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const double t = static_cast<double>(y) / h;
    const double band = (x / static_cast<double>(w)) > 0.5 ? 1.0 : 0.0;
    const auto r = static_cast<nib::Pixel>(40 + 150 * band * (1 - t));
    const auto g = static_cast<nib::Pixel>(90 + 120 * t + 40 * band);
    const auto b = static_cast<nib::Pixel>(160 + 60 * (1 - t) + 30 * band);
    return (r << 16) | (g << 8) | b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: nibblers-show-headings <out.png> [numberOfAngles]\n");
        return 2;
    }
    const auto angles = static_cast<std::int16_t>(argc > 2 ? std::atoi(argv[2]) : 16);
    const nib::Surface image = nib::builtinNibbler();
    const auto layout = nib::stripLayout(image.width(), image.height());
    const auto strips = nib::rotateStrips(image, *layout, angles);

    constexpr std::int32_t kGap = 4;
    constexpr std::int32_t kColumns = 4;
    const std::int32_t cellW = image.width();
    const std::int32_t cellH = image.height() + layout->frameHeight;
    const std::int32_t rows = (angles + kColumns - 1) / kColumns;
    nib::Surface sheet(kColumns * (cellW + kGap) + kGap, rows * (cellH + kGap) + kGap, 0x808080);
    for (std::size_t a = 0; a < strips.size(); ++a) {
        const std::int32_t ox = kGap + static_cast<std::int32_t>(a % kColumns) * (cellW + kGap);
        const std::int32_t oy = kGap + static_cast<std::int32_t>(a / kColumns) * (cellH + kGap);
        sheet.copyFrom(strips[a], strips[a].bounds(), ox, oy);
        const std::int32_t by = oy + image.height();
        for (std::int32_t y = 0; y < layout->frameHeight; ++y) {
            for (std::int32_t x = 0; x < cellW; ++x) sheet.set(ox + x, by + y, desktop(x, y, cellW, layout->frameHeight));
        }
        // Mask with AND, then the frame with OR: what the saver does on screen.
        const nib::Rect frames{0, 0, cellW, layout->frameHeight};
        const nib::Rect masks{0, layout->frameHeight, cellW, layout->frameHeight};
        sheet.andFrom(strips[a], masks, ox, by);
        sheet.orFrom(strips[a], frames, ox, by);
    }

    nibdraw::Bytes rgba;
    for (std::int32_t i = 0; i < sheet.width() * sheet.height(); ++i) {
        const nib::Pixel p = sheet.data()[i];
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), 255});
    }
    nibdraw::writeFile(argv[1], nibdraw::encodePngRgba(sheet.width(), sheet.height(), rgba));
    std::printf("%zu headings written to %s\n", strips.size(), argv[1]);
    return 0;
}
