/*
 * Turns drawings with transparency into a nibbler kind. makeKind checks the recipe and the frames,
 * turns every frame to face up with turnToFaceUp, finds the opaque extent over all frames, and
 * chooses one frame side and one rotation pixel for them all. It then renders each frame, scaling
 * and measuring again until it fits the disc, and lays the results into a strip of colour frames
 * over their masks, with the two distances. Samples does the alpha-weighted averaging that both
 * the turning and the rendering use, and centreOf ties placement, rendering and measuring to the
 * same rotation pixel. parseFacing reads the facing text, and nibblerFileText and encodeBmp
 * produce the text and the bytes of the kind's two files.
 */
#include "kinds/kind_maker.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/fields.hpp"
#include "base/numeric.hpp"

namespace nib {
namespace {

// Black fills the transparent part of a frame and marks opaque pixels in the mask; white marks the
// rest of the mask.
constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

// Alpha sits in the top byte of an Rgba, so the shift leaves 0 .. 255.
std::uint32_t alphaOf(Rgba p) { return p >> 24; }

// The samples of one output pixel: their colours weighted by their alpha.
struct Samples {
    // These are the sum of alphas and the sums of each channel times its alpha; a stays 0 while
    // only fully transparent samples have been added.
    double a = 0, r = 0, g = 0, b = 0;
    void add(Rgba p) {
        const double pa = alphaOf(p);
        a += pa;
        r += pa * ((p >> 16) & 0xFF);
        g += pa * ((p >> 8) & 0xFF);
        b += pa * (p & 0xFF);
    }
    // The pixel of `count` samples; only when one of them was not wholly transparent.
    Rgba average(int count) const {
        // Dividing by the summed alpha instead of the count keeps transparent samples from pulling
        // colours towards black: samples (alpha 255, red 200) and (alpha 0, red 0) give red 200.
        const auto channel = [&](double v) { return static_cast<Rgba>(std::lround(std::clamp(v / a, 0.0, 255.0))); };
        // Alpha, unlike the colours, is averaged over all `count` samples, transparent ones
        // included: in the same example it is 255 / 2, which rounds to 128.
        const auto alpha = static_cast<Rgba>(std::lround(a / count));
        return (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
};

std::string sizeText(std::int64_t w, std::int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// The smallest r with r * r >= n.
std::int64_t ceilSqrt(std::int64_t n) {
    // The root of the double is only a first guess that may be off by one for large n, and the two
    // loops correct it. For n = 10 the guess 3 rises to 4 because 9 < 10.
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r < n) ++r;
    while (r > 0 && (r - 1) * (r - 1) >= n) --r;
    return r;
}

// The rotation turns a frame of side `side` about pixel (c, c), c = side / 2 rounded, and keeps
// the disc of radius c - 1 (rotation.cpp).
std::int32_t centreOf(std::int32_t side) { return static_cast<std::int32_t>(roundHalfEven(side / 2.0)); }

// Per row of the drawing, the leftmost and rightmost opaque pixel over all frames; a row without
// any has first > last. The farthest opaque pixel from any point lies at one of a row's ends.
struct OpaqueRows {
    // Starts at the width, so a row keeps first > last until an opaque pixel lowers it.
    std::vector<std::int32_t> first;
    // Starts at -1, below every column.
    std::vector<std::int32_t> last;
    // These are the bounds of the opaque rows and columns over all frames. right, top and bottom
    // stay -1 when nothing is opaque, which empty() tests.
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), right = -1, top = -1, bottom = -1;

    bool empty() const { return right < 0; }
    // The largest squared distance of an opaque pixel from pixel (px, py).
    std::int64_t reach(std::int64_t px, std::int64_t py) const {
        // Only rows top .. bottom are visited. Rows in that range without opaque pixels are
        // skipped through their first > last.
        std::int64_t d = 0;
        for (std::int32_t y = top; y <= bottom; ++y) {
            const auto row = static_cast<std::size_t>(y);
            if (first[row] > last[row]) continue;
            // A row's dy is fixed, so the larger |dx| of its two ends gives its farthest pixel:
            // with first 2, last 9 and px 5 that dx is 4.
            const std::int64_t dx = std::max(std::abs(first[row] - px), std::abs(last[row] - px));
            d = std::max(d, dx * dx + (y - py) * (y - py));
        }
        return d;
    }
};

// Needs a non-empty list of frames of one size, which framesProblem ensures. A pixel that is
// opaque in any frame widens its row's span.
OpaqueRows opaqueRows(const std::vector<RgbaPicture>& frames, std::uint32_t threshold) {
    OpaqueRows rows;
    const std::int32_t w = frames.front().width, h = frames.front().height;
    rows.first.assign(static_cast<std::size_t>(h), w);
    rows.last.assign(static_cast<std::size_t>(h), -1);
    for (const RgbaPicture& f : frames) {
        for (std::int32_t y = 0; y < h; ++y) {
            auto& first = rows.first[static_cast<std::size_t>(y)];
            auto& last = rows.last[static_cast<std::size_t>(y)];
            for (std::int32_t x = 0; x < w; ++x) {
                // Pixels below the threshold count as transparent, the same rule the strip's mask
                // uses.
                if (alphaOf(f.get(x, y)) < threshold) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // A second pass takes the bounding box from the rows that hold any opaque pixel.
    for (std::int32_t y = 0; y < h; ++y) {
        const auto row = static_cast<std::size_t>(y);
        if (rows.first[row] > rows.last[row]) continue;
        if (rows.top < 0) rows.top = y;
        rows.bottom = y;
        rows.left = std::min(rows.left, rows.first[row]);
        rows.right = std::max(rows.right, rows.last[row]);
    }
    return rows;
}

// Where the drawing goes in its frame: the drawing's pixel (px, py) on the frame's rotation pixel.
struct Placement {
    std::int32_t side = 0;
    std::int32_t px = 0;
    std::int32_t py = 0;
};

// `rows` must not be empty; width and height are the size of the upright drawing.
Placement placeDrawing(const OpaqueRows& rows, std::int32_t width, std::int32_t height) {
    // The middle of the extent; between two pixels, whichever gives the smaller reach.
    Placement centred;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    // Both the floor and the ceiling of the midpoint are tried on each axis, giving up to four
    // candidates. For left 0 and right 5 the columns are 2 and 3. On a tie the earlier candidate
    // is kept.
    for (const std::int32_t px : {(rows.left + rows.right) / 2, (rows.left + rows.right + 1) / 2}) {
        for (const std::int32_t py : {(rows.top + rows.bottom) / 2, (rows.top + rows.bottom + 1) / 2}) {
            const std::int64_t d = rows.reach(px, py);
            if (d < best) {
                best = d;
                centred.px = px;
                centred.py = py;
            }
        }
    }
    // One pixel of margin is added over the rounded-up root. A best reach of 10 gives ceilSqrt 4,
    // radius 5 and side 10, whose rotation pixel 5 leaves a disc of radius 4 that holds the
    // distance of about 3.16.
    const std::int64_t radius = ceilSqrt(best) + 1;
    centred.side = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(2 * radius, kMinMadeFrame, std::numeric_limits<std::int32_t>::max()));
    // A square drawing no larger than the computed side keeps its own size and centre when that
    // centre's disc already holds every opaque pixel. c >= 1 keeps the radius c - 1 from going
    // negative, which would square to a positive value.
    if (width == height) {
        const std::int32_t c = centreOf(width);
        if (c >= 1 && width <= centred.side && rows.reach(c, c) <= std::int64_t{c - 1} * (c - 1)) return {width, c, c};
    }
    return centred;
}

// A frame of side `side`: output pixel (x, y) shows the drawing around (px, py), scaled by
// `scale`, sampled n x n per pixel with alpha-weighted colours.
RgbaPicture renderFrame(const RgbaPicture& drawing, const Placement& at, std::int32_t side, double scale) {
    RgbaPicture out(side, side);
    const std::int32_t c = centreOf(side);
    // When shrinking, each output pixel is sampled n x n. Scale 0.3 gives 1 / 0.3 = 3.33, so n is
    // 4 and there are 16 samples. The 1e-9 stops a quotient just above a whole number from
    // rounding up to the next n. n is capped at 16.
    const int n = scale >= 1.0 ? 1 : std::clamp(static_cast<int>(std::ceil(1.0 / scale - 1e-9)), 1, 16);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            Samples samples;
            for (int j = 0; j < n; ++j) {
                // The sample's offset from the middle of the rotation pixel is mapped back through
                // the scale to the drawing around (px, py). At scale 1 with n = 1 this is row y -
                // c + py, so output (c, c) shows drawing (px, py).
                const double sy = (y + (j + 0.5) / n - (c + 0.5)) / scale + at.py + 0.5;
                const auto iy = static_cast<std::int64_t>(std::floor(sy));
                // Samples that fall outside the drawing add neither colour nor alpha, but they
                // still count in the n * n that divides alpha.
                if (iy < 0 || iy >= drawing.height) continue;
                for (int i = 0; i < n; ++i) {
                    const double sx = (x + (i + 0.5) / n - (c + 0.5)) / scale + at.px + 0.5;
                    const auto ix = static_cast<std::int64_t>(std::floor(sx));
                    if (ix < 0 || ix >= drawing.width) continue;
                    samples.add(drawing.get(static_cast<std::int32_t>(ix), static_cast<std::int32_t>(iy)));
                }
            }
            // Pixels with no alpha at all are left unset, because average divides by the summed
            // alpha.
            if (samples.a <= 0) continue;
            out.set(x, y, samples.average(n * n));
        }
    }
    return out;
}

// The opaque pixels of rendered frames, measured from the frame's rotation pixel.
struct Measure {
    std::int64_t reach = -1;  // squared; -1 without any opaque pixel
    // The smallest row that holds an opaque pixel in any frame; -1 when there is none.
    std::int32_t top = -1;
};

// Uses the same threshold and the same centreOf pixel as the placement and the strip, so its reach
// is the value makeKind compares with the disc.
Measure measure(const std::vector<RgbaPicture>& frames, std::uint32_t threshold) {
    Measure m;
    for (const RgbaPicture& f : frames) {
        const std::int32_t c = centreOf(f.width);
        for (std::int32_t y = 0; y < f.height; ++y) {
            for (std::int32_t x = 0; x < f.width; ++x) {
                if (alphaOf(f.get(x, y)) < threshold) continue;
                // The values are widened before multiplying so that large frames cannot overflow
                // 32 bits.
                m.reach = std::max(m.reach, std::int64_t{x - c} * (x - c) + std::int64_t{y - c} * (y - c));
                if (m.top < 0 || y < m.top) m.top = y;
            }
        }
    }
    return m;
}

// Frames sit side by side, each with its mask below, so 3 frames of side 40 make a strip of 120 x
// 80. Each side and the pixel count are checked against the strip limits.
std::string stripProblem(std::size_t frames, std::int64_t side) {
    const std::int64_t w = static_cast<std::int64_t>(frames) * side, h = 2 * side;
    if (w <= kMaxStripSide && h <= kMaxStripSide && w * h <= kMaxStripPixels) return {};
    return "too large: " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") + " of " +
           sizeText(side, side) + (frames == 1 ? " pixels makes" : " pixels make") + " a strip of " + sizeText(w, h) +
           " pixels, beyond the " + std::to_string(kMaxStripSide) + " pixels a side and " +
           std::to_string(kMaxStripPixels / (1024 * 1024)) + " M pixels a strip may have; choose a smaller frame size";
}

// Checks the recipe alone, before any picture work, and reports the first broken rule. A size of 0
// and absent distances pass, because those values are then derived.
std::string recipeProblem(const KindRecipe& recipe) {
    if (!std::isfinite(recipe.facing)) return "the facing is not a finite angle";
    if (recipe.alphaThreshold < 1 || recipe.alphaThreshold > 255) {
        return "alpha threshold " + std::to_string(recipe.alphaThreshold) + " is beyond 1 .. 255";
    }
    if (recipe.size != 0 && (recipe.size < kMinMadeFrame || recipe.size > kMaxMadeFrame)) {
        return "size " + std::to_string(recipe.size) + " is beyond " + std::to_string(kMinMadeFrame) + " .. " +
               std::to_string(kMaxMadeFrame);
    }
    if (recipe.mouthDist && (*recipe.mouthDist < -kMaxMouthDist || *recipe.mouthDist > kMaxMouthDist)) {
        return "mouth distance " + std::to_string(*recipe.mouthDist) + " is beyond " + std::to_string(-kMaxMouthDist) +
               " .. " + std::to_string(kMaxMouthDist);
    }
    if (recipe.minDist && (*recipe.minDist < kMinMinDist || *recipe.minDist > kMaxMinDist)) {
        return "collision radius " + std::to_string(*recipe.minDist) + " is beyond " + std::to_string(kMinMinDist) +
               " .. " + std::to_string(kMaxMinDist);
    }
    return {};
}

// The count must fit the int16 that the layout stores. Each frame's pixels must match its size,
// every size must equal frame 1's, and the total must stay within kMaxMakerPixels. Frames are
// numbered from 1 in the messages.
std::string framesProblem(const std::vector<RgbaPicture>& frames) {
    if (frames.empty()) return "no picture given";
    if (frames.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        return "too many frames: " + std::to_string(frames.size());
    }
    std::int64_t pixels = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const RgbaPicture& f = frames[i];
        if (f.width <= 0 || f.height <= 0 ||
            f.pixels.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height)) {
            return "frame " + std::to_string(i + 1) + " has no pixels";
        }
        if (f.width != frames.front().width || f.height != frames.front().height) {
            return "frames of different sizes: frame 1 is " + sizeText(frames.front().width, frames.front().height) +
                   " pixels, frame " + std::to_string(i + 1) + " is " + sizeText(f.width, f.height);
        }
        pixels += std::int64_t{f.width} * f.height;
    }
    if (pixels > kMaxMakerPixels) {
        return "too large: the frames hold " + std::to_string(pixels) + " pixels together, beyond " +
               std::to_string(kMaxMakerPixels / (1024 * 1024)) + " M";
    }
    return {};
}

// A MadeKind that carries only a problem, which makes ok() false.
MadeKind refused(std::string why) {
    MadeKind kind;
    kind.problem = std::move(why);
    return kind;
}

}  // namespace

// The angle is folded into 0 .. 360 first, so -90 becomes 270.
RgbaPicture turnToFaceUp(const RgbaPicture& picture, double facing) {
    double degrees = std::fmod(facing, 360.0);
    if (degrees < 0) degrees += 360.0;
    const double quarters = degrees / 90.0;
    const std::int32_t w = picture.width, h = picture.height;
    // Angles within 1e-9 of a quarter turn take the exact pixel moves. The % 4 maps a value such
    // as 359.9999999999, whose quarters round to 4, back to no turn.
    if (std::abs(quarters - std::round(quarters)) < 1e-9) {
        switch (static_cast<int>(std::round(quarters)) % 4) {
        case 0:
            return picture;
        case 1: {  // facing right: turned a quarter counter-clockwise
            // Width and height swap, so out is h wide and w tall. The top-right pixel of the
            // drawing, (w - 1, 0), lands at (0, 0).
            RgbaPicture out(h, w);
            for (std::int32_t y = 0; y < w; ++y) {
                for (std::int32_t x = 0; x < h; ++x) out.set(x, y, picture.get(w - 1 - y, x));
            }
            return out;
        }
        case 2: {
            // A half turn keeps the size and mirrors both axes.
            RgbaPicture out(w, h);
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x) out.set(x, y, picture.get(w - 1 - x, h - 1 - y));
            }
            return out;
        }
        default: {  // facing left: turned a quarter clockwise
            // The bottom-left pixel of the drawing, (0, h - 1), lands at (0, 0).
            RgbaPicture out(h, w);
            for (std::int32_t y = 0; y < w; ++y) {
                for (std::int32_t x = 0; x < h; ++x) out.set(x, y, picture.get(y, h - 1 - x));
            }
            return out;
        }
        }
    }
    const double t = degrees * kPi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    // The output is the bounding box of the turned rectangle: 10 x 10 at 45 degrees needs about
    // 14.14, so it becomes 15 x 15. The 1e-9 keeps an exact size from growing by a pixel through
    // rounding.
    const auto ow = static_cast<std::int32_t>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-9));
    const auto oh = static_cast<std::int32_t>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-9));
    RgbaPicture out(ow, oh);
    constexpr int n = 4;
    for (std::int32_t y = 0; y < oh; ++y) {
        for (std::int32_t x = 0; x < ow; ++x) {
            Samples samples;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    // Up in the result is `facing` in the drawing: turn the offset clockwise.
                    const double dx = x + (i + 0.5) / n - ow / 2.0, dy = y + (j + 0.5) / n - oh / 2.0;
                    // Each sample's offset from the output centre is turned back into the drawing
                    // about the drawing's centre and floored to a pixel. Samples that land outside
                    // add nothing.
                    const auto sx = static_cast<std::int64_t>(std::floor(dx * c - dy * s + w / 2.0));
                    const auto sy = static_cast<std::int64_t>(std::floor(dx * s + dy * c + h / 2.0));
                    if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                    samples.add(picture.get(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)));
                }
            }
            if (samples.a <= 0) continue;
            out.set(x, y, samples.average(n * n));
        }
    }
    return out;
}

MadeKind makeKind(const std::vector<RgbaPicture>& frames, const KindRecipe& recipe) {
    // The cheap checks on the recipe and on the frames come before any frame is turned.
    if (std::string why = recipeProblem(recipe); !why.empty()) return refused(std::move(why));
    if (std::string why = framesProblem(frames); !why.empty()) return refused(std::move(why));
    const auto threshold = static_cast<std::uint32_t>(recipe.alphaThreshold);

    // Turned between quarter turns, a frame grows to hold its corners: the limit holds for the
    // turned frames too.
    std::vector<RgbaPicture> upright;
    upright.reserve(frames.size());
    // Only the first frame is turned before the size check. All frames share its size, so its
    // turned size times the count gives the total without turning the rest.
    upright.push_back(turnToFaceUp(frames.front(), recipe.facing));
    const std::int64_t turnedPixels =
        std::int64_t{upright.front().width} * upright.front().height * static_cast<std::int64_t>(frames.size());
    if (turnedPixels > kMaxMakerPixels) {
        return refused("too large: turned to face up, the frames hold " + std::to_string(turnedPixels) +
                       " pixels together, beyond " + std::to_string(kMaxMakerPixels / (1024 * 1024)) + " M");
    }
    for (std::size_t i = 1; i < frames.size(); ++i) upright.push_back(turnToFaceUp(frames[i], recipe.facing));
    // The extent is taken over all frames together, so every frame shares one placement.
    const OpaqueRows rows = opaqueRows(upright, threshold);
    if (rows.empty()) {
        return refused("no opaque pixel: no pixel's alpha reaches " + std::to_string(recipe.alphaThreshold));
    }
    const Placement at = placeDrawing(rows, upright.front().width, upright.front().height);
    // A given size overrides the side found by the placement; (px, py) stays the centre either
    // way.
    const std::int32_t side = recipe.size != 0 ? recipe.size : at.side;
    if (std::string why = stripProblem(frames.size(), side); !why.empty()) return refused(std::move(why));

    // Scaled frames are shrunk a little at a time until the rounding of their pixels keeps every
    // opaque one inside the disc.
    const std::int64_t disc = std::int64_t{centreOf(side) - 1} * (centreOf(side) - 1);
    // Without a size the scale is 1. With a size, the first try scales the disc radius of the
    // placed side to that of the requested side: a placed side of 10 (radius 4) and a size of 20
    // (radius 9) give 2.25.
    double scale = recipe.size == 0 ? 1.0 : (centreOf(side) - 1.0) / std::max(centreOf(at.side) - 1.0, 1.0);
    std::vector<RgbaPicture> made;
    Measure m;
    // Each try renders and measures all frames. A miss cuts the scale by 3 %, and the kind is
    // refused after 201 tries.
    for (int attempt = 0;; ++attempt) {
        made.clear();
        for (const RgbaPicture& f : upright) made.push_back(renderFrame(f, at, side, scale));
        m = measure(made, threshold);
        if (m.reach <= disc) break;
        if (attempt == 200) return refused("the drawing does not fit a frame of " + sizeText(side, side) + " pixels");
        scale *= 0.97;
    }
    // Shrinking can average every opaque pixel below the threshold, leaving the frames empty, and
    // such a result is refused.
    if (m.reach < 0) {
        return refused("no opaque pixel is left in a frame of " + sizeText(side, side) +
                       " pixels; choose a larger size");
    }

    MadeKind kind;
    const auto count = static_cast<std::int32_t>(made.size());
    kind.layout = {static_cast<std::int16_t>(count), static_cast<std::int16_t>(side), static_cast<std::int16_t>(side)};
    // The strip is count * side wide and 2 * side tall, with frames in the top half and masks in
    // the bottom half.
    kind.strip = Surface(count * side, 2 * side, kBlack);
    for (std::int32_t f = 0; f < count; ++f) {
        const RgbaPicture& frame = made[static_cast<std::size_t>(f)];
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const Rgba p = frame.get(x, y);
                const bool opaque = alphaOf(p) >= threshold;
                // Only the kColorBits part of an opaque pixel goes into the strip. A pixel that
                // misses the threshold loses its colour, whatever partial alpha it had.
                kind.strip.set(f * side + x, y, opaque ? (p & kColorBits) : kBlack);
                kind.strip.set(f * side + x, side + y, opaque ? kBlack : kWhite);
            }
        }
    }
    // By default the mouth sits at the topmost opaque row: with side 10 (rotation pixel 5) and top
    // row 1, it is 4 pixels above the rotation pixel.
    kind.mouthDist = static_cast<std::int16_t>(recipe.mouthDist.value_or(centreOf(side) - m.top));
    // The default collision radius is the rounded distance of the farthest opaque pixel, so a
    // squared reach of 20 gives 4.
    kind.minDist = static_cast<std::int16_t>(
        recipe.minDist.value_or(static_cast<std::int32_t>(std::lround(std::sqrt(static_cast<double>(m.reach))))));
    return kind;
}

// The four names match exactly and only in lower case; any other text must be a plain decimal.
std::optional<double> parseFacing(std::string_view text) {
    if (text == "up") return 0.0;
    if (text == "right") return 90.0;
    if (text == "down") return 180.0;
    if (text == "left") return 270.0;
    // A decimal number read by hand: not every standard library reads doubles with from_chars.
    // Up to 15 digits the digits and the power of ten are exact doubles, so their quotient is the
    // nearest double to the number written.
    const bool negative = !text.empty() && text.front() == '-';
    // Only one leading minus is allowed. A plus sign, spaces or an exponent reach the nullopt
    // below.
    if (negative) text.remove_prefix(1);
    std::int64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (const char c : text) {
        // A second point fails this test and rejects the text.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && count < 15) {
            digits = digits * 10 + (c - '0');
            ++count;
            if (point) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    // Text without any digit, such as "-" or ".", gives nothing.
    if (count == 0) return std::nullopt;
    // "12.5" gives digits 125 and 1 decimal, so the result is 125 / 10 = 12.5.
    const double degrees = static_cast<double>(digits) / std::pow(10.0, decimals);
    return negative ? -degrees : degrees;
}

// The fields are written in the order name, mouth distance, collision radius.
std::string nibblerFileText(const std::string& imageName, std::int16_t mouthDist, std::int16_t minDist) {
    FieldWriter fields;
    fields.writeText(imageName);
    fields.writeNumber(mouthDist);
    fields.writeNumber(minDist);
    return fields.text();
}

std::string encodeBmp(const Surface& picture) {
    // A negative size is taken as 0, which gives headers with no pixel rows.
    const auto w = static_cast<std::uint32_t>(std::max(picture.width(), 0));
    const auto h = static_cast<std::uint32_t>(std::max(picture.height(), 0));
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and is stored in
    // 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    std::string out;
    out.reserve(54 + static_cast<std::size_t>(stride) * h);
    // Every header field is written little-endian, as BMP requires.
    const auto put16 = [&](std::uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    out += "BM";
    // The 14-byte file header holds the total size, a zero reserved field, and 54, the offset of
    // the pixels.
    put32(54 + stride * h);
    put32(0);
    put32(54);
    // The 40-byte info header holds its own size, width, height, 1 plane, 24 bits, no compression,
    // the pixel byte count, the resolution, and zero palette entries.
    put32(40);
    put32(w);
    put32(h);  // positive: rows bottom-up, as every reader expects
    put16(1);
    put16(24);
    put32(0);
    put32(stride * h);
    put32(2835);  // 72 dots per inch
    put32(2835);
    put32(0);
    put32(0);
    // The last row is written first, to match the positive height.
    for (std::int32_t y = picture.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (std::int32_t x = 0; x < picture.width(); ++x) {
            const Pixel p = picture.get(x, y);
            // Each pixel is written blue, green, red, starting from its lowest byte.
            out.push_back(static_cast<char>(p & 0xFF));
            out.push_back(static_cast<char>((p >> 8) & 0xFF));
            out.push_back(static_cast<char>((p >> 16) & 0xFF));
        }
        // Pads the row with zeros up to the stride.
        out.resize(start + stride, '\0');
    }
    return out;
}

}  // namespace nib
