// Draws every heading of a nibbler kind into one PNG, to look at. Per heading: the rotated strip
// (frames above, masks beneath); the frames put over a desktop-like background through their
// masks, as the saver draws them; and the same again with the mouth (red) and the collision
// circle (yellow dots) marked where the saver puts them.
// Usage: nibblers-show-headings <out.png> [numberOfAngles] [kind.nibbler]
// Without a nibbler file it shows the built-in kind; a nibbler file is read by the saver's own
// loader (through GdkPixbuf, in the Linux build).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "settings/settings.hpp"
#include "png.hpp"
#include "kinds/kinds.hpp"
#include "kinds/rotation.hpp"
#if defined(NIBBLERS_SHOW_GDK)
#include "posix/gdk_pictures.hpp"
#endif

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

#if defined(NIBBLERS_SHOW_GDK)
using Pictures = nib::GdkPictureLoader;
#else
class Pictures final : public nib::PictureLoader {
public:
    nib::LoadedPicture load(const std::string& path) const override {
        return {{}, "this build of nibblers-show-headings reads no picture files: " + path};
    }
};
#endif

nib::NibblerKind loadKind(const char* nibblerFile) {
    return nib::loadNibblerKind(
        nibblerFile != nullptr ? nibblerFile : nib::kDefaultNibblerName, Pictures{},
        [](const std::string& path) { return std::filesystem::is_regular_file(path); }, '/');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: nibblers-show-headings <out.png> [numberOfAngles] [kind.nibbler]\n");
        return 2;
    }
    const auto angles = static_cast<std::int16_t>(argc > 2 ? std::atoi(argv[2]) : 16);
    nib::NibblerKind kind;
    try {
        kind = loadKind(argc > 3 ? argv[3] : nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nibblers-show-headings: %s\n", e.what());
        return 1;
    }
    if (!kind.problem.empty()) {
        std::fprintf(stderr, "nibblers-show-headings: %s\n", kind.problem.c_str());
        return 1;
    }
    const nib::Surface& image = kind.image;
    const auto strips = nib::rotateStrips(kind, angles);
    const std::int32_t fw = kind.frameWidth, fh = kind.frameHeight;
    std::printf("%d frames of %d x %d, mouth distance %d, collision radius %d\n", kind.frames, fw, fh, kind.mouthDist,
                kind.minDist);

    constexpr std::int32_t kGap = 4;
    constexpr std::int32_t kColumns = 4;
    const std::int32_t cellW = image.width();
    const std::int32_t cellH = image.height() + 2 * fh;
    const std::int32_t rows = (angles + kColumns - 1) / kColumns;
    nib::Surface sheet(kColumns * (cellW + kGap) + kGap, rows * (cellH + kGap) + kGap, 0x808080);
    for (std::size_t a = 0; a < strips.size(); ++a) {
        const std::int32_t ox = kGap + static_cast<std::int32_t>(a % kColumns) * (cellW + kGap);
        const std::int32_t oy = kGap + static_cast<std::int32_t>(a / kColumns) * (cellH + kGap);
        sheet.copyFrom(strips[a], strips[a].bounds(), ox, oy);
        for (const std::int32_t by : {oy + image.height(), oy + image.height() + fh}) {
            for (std::int32_t y = 0; y < fh; ++y) {
                for (std::int32_t x = 0; x < cellW; ++x) sheet.set(ox + x, by + y, desktop(x, y, cellW, fh));
            }
            // Mask with AND, then the frame with OR: what the saver does on screen.
            const nib::Rect frames{0, 0, cellW, fh};
            const nib::Rect masks{0, fh, cellW, fh};
            sheet.andFrom(strips[a], masks, ox, by);
            sheet.orFrom(strips[a], frames, ox, by);
        }
        // The mouth and the collision circle, as the saver computes them for heading a.
        const double heading = 6.28318530717959 * static_cast<double>(a) / angles + 1.5707963267949;
        const std::int32_t my = oy + image.height() + fh;
        for (std::int32_t f = 0; f < kind.frames; ++f) {
            const std::int32_t left = ox + f * fw;
            auto mark = [&](double x, double y, nib::Pixel color) {
                const auto px = static_cast<std::int32_t>(std::lround(x)),
                           py = static_cast<std::int32_t>(std::lround(y));
                if (px >= left && px < left + fw && py >= my && py < my + fh) sheet.set(px, py, color);
            };
            const double cx = left + fw / 2.0, cy = my + fh / 2.0;
            for (int i = 0; i < 48; ++i) {
                const double t = 6.28318530717959 * i / 48;
                mark(cx + kind.minDist * std::cos(t), cy + kind.minDist * std::sin(t), 0xFFE000);
            }
            const double mx = cx + kind.mouthDist * std::cos(heading), mouthY = cy - kind.mouthDist * std::sin(heading);
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                mark(mx + dx, mouthY + dy, 0xFF0000);
        }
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
