/*
 * Builds, for each of numberOfAngles headings, a copy of a strip picture in which every frame cell
 * is turned about its centre by nearest-neighbour sampling, one pixel at a time. Each cell is w by
 * h in the top half (the frame), with its mask h rows below it. Pixels outside the cell's
 * inscribed circle become a black frame over a white mask.
 */
#include "reference/literal_rotation.hpp"

#include <cmath>

#include "base/numeric.hpp"

namespace nib::reference {

std::vector<Surface> rotateStripsLiteral(const Surface& source, const StripLayout& layout,
                                         std::int16_t numberOfAngles) {
    std::vector<Surface> strips;
    const std::int32_t w = layout.frameWidth;
    const std::int32_t h = layout.frameHeight;
    // hw and hh are the cell's centre, and hw - 1 is also the circle's radius: with w = 32, any
    // pixel farther than 15 from (16, hh) is cleared.
    const std::int32_t hw = roundToInt32(w / 2.0);
    const std::int32_t hh = roundToInt32(h / 2.0);
    for (std::int32_t a = 0; a < numberOfAngles; ++a) {
        Surface out(source.width(), source.height(), 0x000000);
        const double angle = 6.28318530717959 * a / numberOfAngles;
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                const std::int32_t dx = x - hw;
                const std::int32_t dy = y - hh;
                const double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                if (r > hw - 1) {
                    for (std::int32_t f = 0; f < layout.frames; ++f) {
                        out.set(f * w + x, y, 0x000000);
                        out.set(f * w + x, h + y, 0xFFFFFF);
                    }
                    continue;
                }
                // theta ends up as the direction of (dx, dy) plus angle, because the pi added for
                // dx > 0 and the pi added below make one extra full turn; with a = 0, dx = 3 and
                // dy = 0, theta is 2 pi and the sample is (x, y) itself.
                double theta;
                if (dx == 0) {
                    theta = dy < 0 ? 1.5707963267949 : -1.5707963267949;
                } else {
                    theta = std::atan(static_cast<double>(dy) / dx);
                    if (dx > 0) theta += 3.14159265358979;
                }
                theta = theta + angle + 3.14159265358979;
                const auto sx = static_cast<std::int32_t>(roundHalfEven(r * std::cos(theta) + hw));
                const auto sy = static_cast<std::int32_t>(roundHalfEven(r * std::sin(theta) + hh));
                for (std::int32_t f = 0; f < layout.frames; ++f) {
                    // A sample outside its own cell, or outside the picture, is transparent.
                    const bool inCell = sx >= 0 && sx < w && sy >= 0 && sy < h;
                    const bool inPicture = f * w + sx < source.width() && h + sy < source.height();
                    Pixel frame = 0x000000;
                    Pixel mask = 0xFFFFFF;
                    if (inCell && inPicture) {
                        frame = source.get(f * w + sx, sy);
                        mask = source.get(f * w + sx, h + sy);
                    }
                    out.set(f * w + x, y, frame);
                    out.set(f * w + x, h + y, mask);
                }
            }
        }
        strips.push_back(std::move(out));
    }
    return strips;
}

}  // namespace nib::reference
