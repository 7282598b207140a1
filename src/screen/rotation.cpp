// The rotated strips. Every heading samples each frame pixel from the source pixel at the same
// distance from the frame's centre and at its own bearing plus the heading's angle. The bearing
// and distance of a pixel do not depend on the heading, and the sampled position does not depend
// on the frame, so each is computed once and reused: per frame size the polar form of every
// pixel, per heading the source offset of every pixel, then plain copies for all frames and masks.
#include <cmath>

#include "base/numeric.hpp"
#include "screen/kinds.hpp"

namespace nib {
namespace {

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr std::int32_t kTransparent = -1;

// A frame pixel in polar form around the frame's centre; only pixels inside the disc are kept.
struct PolarPixel {
    std::int32_t index;  // y * w + x within the frame
    double r;
    double theta;        // the bearing before the heading's angle is added
};

std::vector<PolarPixel> polarPixels(std::int32_t w, std::int32_t h, std::int32_t hw, std::int32_t hh) {
    std::vector<PolarPixel> pixels;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const double dx = x - hw;
            const double dy = y - hh;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > hw - 1) continue;
            double theta;
            if (dx == 0) {
                theta = dy < 0 ? kHalfPi : -kHalfPi;
            } else {
                theta = std::atan(dy / dx);
                if (dx > 0) theta += kPi;
            }
            pixels.push_back({y * w + x, r, theta});
        }
    }
    return pixels;
}

// For every pixel of a frame, where in its frame's cell the heading samples it, as (sy * W + sx)
// for a strip of width W, or kTransparent. `safe` tells whether every sample lies inside the
// strip for every frame, so that the copy loop needs no bounds test.
struct HeadingMap {
    std::vector<std::int32_t> source;
    std::vector<std::int16_t> sx;  // kept for strips whose frames do not tile the picture exactly
    std::vector<std::int16_t> sy;
};

void mapHeading(const std::vector<PolarPixel>& polar, double angle, std::int32_t w, std::int32_t h,
                std::int32_t hw, std::int32_t hh, std::int32_t stripWidth, HeadingMap& map) {
    std::fill(map.source.begin(), map.source.end(), kTransparent);
    for (const PolarPixel& p : polar) {
        const double theta = p.theta + angle + kPi;
        const double sx = roundHalfEven(p.r * std::cos(theta) + hw);
        const double sy = roundHalfEven(p.r * std::sin(theta) + hh);
        if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
        const auto ix = static_cast<std::int32_t>(sx);
        const auto iy = static_cast<std::int32_t>(sy);
        map.source[p.index] = iy * stripWidth + ix;
        map.sx[p.index] = static_cast<std::int16_t>(ix);
        map.sy[p.index] = static_cast<std::int16_t>(iy);
    }
}

// Frames whose cells and masks lie wholly inside the picture: offsets need no checks.
void copyRegular(const Surface& image, const HeadingMap& map, std::int32_t frames, std::int32_t w,
                 std::int32_t h, Surface& out) {
    const std::int32_t stripWidth = image.width();
    const std::ptrdiff_t maskOffset = static_cast<std::ptrdiff_t>(h) * stripWidth;
    for (std::int32_t f = 0; f < frames; ++f) {
        const Pixel* src = image.data() + static_cast<std::ptrdiff_t>(f) * w;
        for (std::int32_t y = 0; y < h; ++y) {
            const std::int32_t* source = map.source.data() + static_cast<std::ptrdiff_t>(y) * w;
            Pixel* frameRow = out.row(y) + static_cast<std::ptrdiff_t>(f) * w;
            Pixel* maskRow = frameRow + maskOffset;
            for (std::int32_t x = 0; x < w; ++x) {
                const std::int32_t s = source[x];
                if (s == kTransparent) {
                    frameRow[x] = kBlack;
                    maskRow[x] = kWhite;
                } else {
                    frameRow[x] = src[s];
                    maskRow[x] = src[s + maskOffset];
                }
            }
        }
    }
}

// Any layout: a sample whose frame or mask pixel lies outside the picture is transparent, and
// writes outside the picture are dropped.
void copyChecked(const Surface& image, const HeadingMap& map, std::int32_t frames, std::int32_t w,
                 std::int32_t h, Surface& out) {
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    for (std::int32_t f = 0; f < frames; ++f) {
        const std::int32_t ox = f * w;
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                const auto i = static_cast<std::size_t>(y * w + x);
                Pixel frame = kBlack;
                Pixel mask = kWhite;
                if (map.source[i] != kTransparent) {
                    const std::int32_t px = ox + map.sx[i];
                    const std::int32_t sy = map.sy[i];
                    if (px < width && h + sy < height) {
                        frame = image.get(px, sy);
                        mask = image.get(px, h + sy);
                    }
                }
                out.set(ox + x, y, frame);
                out.set(ox + x, h + y, mask);
            }
        }
    }
}

}  // namespace

std::vector<Surface> rotateStrips(const Surface& image, const StripLayout& layout, std::int16_t numberOfAngles) {
    std::vector<Surface> strips;
    const std::int32_t w = layout.frameWidth;
    const std::int32_t h = layout.frameHeight;
    if (numberOfAngles < 1 || image.empty() || w < 1 || h < 1 || layout.frames < 1) return strips;
    const std::int32_t hw = roundToInt32(w / 2.0);
    const std::int32_t hh = roundToInt32(h / 2.0);
    const bool regular = std::int64_t{layout.frames} * w <= image.width() && 2 * h <= image.height();

    const std::vector<PolarPixel> polar = polarPixels(w, h, hw, hh);
    const auto cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    HeadingMap map{std::vector<std::int32_t>(cells), std::vector<std::int16_t>(cells), std::vector<std::int16_t>(cells)};
    strips.reserve(static_cast<std::size_t>(numberOfAngles));
    for (std::int16_t a = 0; a < numberOfAngles; ++a) {
        const double angle = kTwoPi * a / numberOfAngles;
        mapHeading(polar, angle, w, h, hw, hh, image.width(), map);
        Surface out(image.width(), image.height(), kBlack);
        if (regular) {
            copyRegular(image, map, layout.frames, w, h, out);
        } else {
            copyChecked(image, map, layout.frames, w, h, out);
        }
        strips.push_back(std::move(out));
    }
    return strips;
}

std::vector<Surface> rotateStrips(const NibblerKind& kind, std::int16_t numberOfAngles) {
    return rotateStrips(kind.image, kind.layout(), numberOfAngles);
}

}  // namespace nib
