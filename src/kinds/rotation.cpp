// The rotated strips. Every heading samples each frame pixel from the source pixel at the same
// distance from the frame's centre and at its own bearing plus the heading's angle. The sampled
// position does not depend on the frame, so it is computed once per heading and pixel and reused
// for every frame and mask, and for the next kind when its strip has the same layout.
//
// The literal way evaluates cos and sin of (bearing + angle + pi) for each pixel. Mathematically
// that is the pixel's offset (dx, dy) turned by the angle, which costs two products per axis; the
// two differ by a few units of the last place at most, which can change a rounded result only
// next to a tie. So a pixel whose turned coordinate lies within kTieMargin of a half is worked
// out the literal way, and every result equals the literal one.
#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"
#include "kinds/rotation.hpp"

namespace nib {
namespace {

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

// Far wider than the worst disagreement of the two ways (about 1e-11 for frames of 8192 pixels).
constexpr double kTieMargin = 1e-7;

// A frame pixel inside the disc: its place, its offset from the centre and its polar form.
struct DiscPixel {
    std::int32_t x;
    std::int32_t y;
    double dx;
    double dy;
    double r;
    double theta;  // the bearing before the heading's angle is added, as the literal way has it
};

std::vector<DiscPixel> discPixels(std::int32_t w, std::int32_t h, std::int32_t hw, std::int32_t hh) {
    std::vector<DiscPixel> pixels;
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
            pixels.push_back({x, y, dx, dy, r, theta});
        }
    }
    return pixels;
}

// The largest integer not above v, for |v| < 2^31: a truncation and a compare.
std::int32_t floorOf(double v) {
    const auto t = static_cast<std::int32_t>(v);
    return t - static_cast<std::int32_t>(t > v);
}

// Whether v + 1/2 lies within kTieMargin of a whole number: v next to a tie of rounding.
bool nearTie(double halfUp, std::int32_t below) {
    const double above = halfUp - below;  // in [0, 1)
    return above < kTieMargin || above > 1 - kTieMargin;
}

using Sample = StripRotator::Sample;

// Appends the samples of one heading: the frame pixels it takes from inside their frame's cell.
// Every other pixel of the rotated frame is transparent.
void mapHeading(const std::vector<DiscPixel>& disc, double angle, std::int32_t w, std::int32_t h, std::int32_t hw,
                std::int32_t hh, std::int32_t stripWidth, std::vector<Sample>& samples) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (const DiscPixel& p : disc) {
        const double fx = p.dx * c - p.dy * s + hw + 0.5;
        const double fy = p.dx * s + p.dy * c + hh + 0.5;
        std::int32_t sx = floorOf(fx);
        std::int32_t sy = floorOf(fy);
        if (nearTie(fx, sx) || nearTie(fy, sy)) {
            const double theta = p.theta + angle + kPi;
            sx = roundToInt32(p.r * std::cos(theta) + hw);
            sy = roundToInt32(p.r * std::sin(theta) + hh);
        }
        if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
        samples.push_back({p.y * stripWidth + p.x, sy * stripWidth + sx});
    }
}

// A strip of transparent frames: black frames, white masks in every frame's cell.
Surface transparentStrip(const Surface& image, std::int32_t frames, std::int32_t w, std::int32_t h) {
    Surface out(image.width(), image.height(), kBlack);
    out.fill({0, h, static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{frames} * w, image.width())), h},
             kWhite);
    return out;
}

// Frames whose cells and masks lie wholly inside the picture: plain offsets, no checks.
void copyRegular(const Surface& image, const Sample* begin, const Sample* end, std::int32_t frames, std::int32_t w,
                 std::int32_t h, Surface& out) {
    const std::ptrdiff_t maskOffset = static_cast<std::ptrdiff_t>(h) * image.width();
    for (std::int32_t f = 0; f < frames; ++f) {
        const Pixel* src = image.data() + static_cast<std::ptrdiff_t>(f) * w;
        Pixel* dst = out.data() + static_cast<std::ptrdiff_t>(f) * w;
        for (const Sample* s = begin; s != end; ++s) {
            dst[s->to] = src[s->from];
            dst[s->to + maskOffset] = src[s->from + maskOffset];
        }
    }
}

// Any layout: a sample whose frame or mask pixel lies outside the picture stays transparent, and
// writes outside the picture are dropped.
void copyChecked(const Surface& image, const Sample* begin, const Sample* end, std::int32_t frames, std::int32_t w,
                 std::int32_t h, std::int32_t pitch, Surface& out) {
    for (std::int32_t f = 0; f < frames; ++f) {
        const std::int32_t ox = f * w;
        for (const Sample* s = begin; s != end; ++s) {
            const std::int32_t x = s->to % pitch, y = s->to / pitch;
            const std::int32_t sx = s->from % pitch, sy = s->from / pitch;
            const std::int32_t px = ox + sx;
            if (px >= image.width() || h + sy >= image.height()) continue;
            out.set(ox + x, y, image.get(px, sy));
            out.set(ox + x, h + y, image.get(px, h + sy));
        }
    }
}

}  // namespace

void StripRotator::prepare(std::int32_t w, std::int32_t h, std::int32_t stripWidth, std::int16_t numberOfAngles) {
    if (w == frameWidth_ && h == frameHeight_ && stripWidth == stripWidth_ && numberOfAngles == headings_) return;
    frameWidth_ = w;
    frameHeight_ = h;
    stripWidth_ = stripWidth;
    headings_ = numberOfAngles;
    const std::int32_t hw = roundToInt32(w / 2.0);
    const std::int32_t hh = roundToInt32(h / 2.0);
    const std::vector<DiscPixel> disc = discPixels(w, h, hw, hh);
    samples_.clear();
    samples_.reserve(disc.size() * static_cast<std::size_t>(numberOfAngles));
    first_.assign(1, 0);
    for (std::int16_t a = 0; a < numberOfAngles; ++a) {
        mapHeading(disc, kTwoPi * a / numberOfAngles, w, h, hw, hh, stripWidth, samples_);
        first_.push_back(samples_.size());
    }
}

std::vector<Surface> StripRotator::rotate(const Surface& image, const StripLayout& layout,
                                          std::int16_t numberOfAngles) {
    std::vector<Surface> strips;
    const std::int32_t w = layout.frameWidth;
    const std::int32_t h = layout.frameHeight;
    if (numberOfAngles < 1 || image.empty() || w < 1 || h < 1 || layout.frames < 1) return strips;
    const bool regular = std::int64_t{layout.frames} * w <= image.width() && 2 * h <= image.height();

    // Rows of the samples' offsets lie a strip's width apart, or a frame's where a frame is wider
    // than its picture.
    const std::int32_t pitch = std::max(image.width(), w);
    prepare(w, h, pitch, numberOfAngles);
    // Every heading starts from the same transparent strip: made once, it is copied at the
    // speed of a block copy.
    const Surface transparent = transparentStrip(image, layout.frames, w, h);
    strips.reserve(static_cast<std::size_t>(numberOfAngles));
    for (std::int16_t a = 0; a < numberOfAngles; ++a) {
        const Sample* begin = samples_.data() + first_[static_cast<std::size_t>(a)];
        const Sample* end = samples_.data() + first_[static_cast<std::size_t>(a) + 1];
        Surface out = transparent;
        if (regular) {
            copyRegular(image, begin, end, layout.frames, w, h, out);
        } else {
            copyChecked(image, begin, end, layout.frames, w, h, pitch, out);
        }
        strips.push_back(std::move(out));
    }
    return strips;
}

std::vector<Surface> StripRotator::rotate(const NibblerKind& kind, std::int16_t numberOfAngles) {
    return rotate(kind.image, kind.layout(), numberOfAngles);
}

std::vector<Surface> rotateStrips(const Surface& image, const StripLayout& layout, std::int16_t numberOfAngles) {
    return StripRotator{}.rotate(image, layout, numberOfAngles);
}

std::vector<Surface> rotateStrips(const NibblerKind& kind, std::int16_t numberOfAngles) {
    return rotateStrips(kind.image, kind.layout(), numberOfAngles);
}

}  // namespace nib
