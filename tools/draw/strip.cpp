/*
 * Samples scenes into pixels and packs animation frames into a strip. drawStrip calls render once
 * per frame with 8 x 8 samples, scale 1 and no rotation. It marks a pixel opaque at coverage one
 * half or more, writing its colour on the top band and its mask on the bottom band. It prints the
 * opaque pixel farthest from the rotation pixel and throws if that pixel lies outside the disc.
 */
#include "strip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace nibdraw {

std::vector<Sampled> render(const Scene& scene, int width, int height, Vec centre, double scaleBy, double angle,
                            int n) {
    std::vector<Sampled> out(static_cast<std::size_t>(width * height));
    // Each sample goes from pixel space back to scene space, the inverse of the declared mapping:
    // subtract centre, divide by scale, then rotate by -angle.
    const double c = std::cos(-angle), s = std::sin(-angle);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            int hits = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    // Samples sit at sub-cell centres; with n = 2 the offsets within a pixel are
                    // 0.25 and 0.75.
                    const Vec q = (Vec{x + (i + 0.5) / n, y + (j + 0.5) / n} - centre) * (1.0 / scaleBy);
                    const Vec p{q.x * c - q.y * s, q.x * s + q.y * c};
                    if (auto color = scene(p)) {
                        sum.r += color->r;
                        sum.g += color->g;
                        sum.b += color->b;
                        ++hits;
                    }
                }
            }
            Sampled& px = out[static_cast<std::size_t>(y * width + x)];
            px.coverage = static_cast<double>(hits) / (n * n);
            // A pixel with no hits keeps coverage 0 and the default colour.
            if (hits > 0) px.color = {sum.r / hits, sum.g / hits, sum.b / hits};
        }
    }
    return out;
}

// Rounds to nearest, then clamps: 300.4 gives 255 and -2 gives 0.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

std::uint32_t packRgb(const Rgb& c) {
    return (std::uint32_t{channel(c.r)} << 16) | (std::uint32_t{channel(c.g)} << 8) | channel(c.b);
}

Strip drawStrip(const std::string& name, int frameSize, int frames, const std::function<Scene(int)>& scene) {
    Strip strip{frameSize, frames, {}};
    const int width = strip.width();
    strip.pixels.assign(static_cast<std::size_t>(width * strip.height()), 0);
    // The rotation turns each frame about pixel (half, half) and keeps the disc of radius half - 1.
    const int half = frameSize / 2;
    // For frameSize 96, half is 48, the scene origin lands at 48.5 (the middle of pixel 48), and
    // the disc radius is 47.
    const double centre = half + 0.5;
    const double disc = half - 1.0;
    double reach = 0;
    int farX = 0, farY = 0;
    for (int f = 0; f < frames; ++f) {
        const auto pixels = render(scene(f), frameSize, frameSize, {centre, centre}, 1.0, 0.0, 8);
        for (int y = 0; y < frameSize; ++y) {
            for (int x = 0; x < frameSize; ++x) {
                const Sampled& px = pixels[static_cast<std::size_t>(y * frameSize + x)];
                const bool opaque = px.coverage >= 0.5;
                strip.pixels[static_cast<std::size_t>(y * width + f * frameSize + x)] = opaque ? packRgb(px.color) : 0;
                // The mask sits frameSize rows below its frame pixel, in the same column.
                strip.pixels[static_cast<std::size_t>((frameSize + y) * width + f * frameSize + x)] =
                    opaque ? 0 : 0xFFFFFF;
                if (opaque && std::hypot(x - half, y - half) > reach) {
                    reach = std::hypot(x - half, y - half);
                    farX = x - half;
                    farY = y - half;
                }
            }
        }
    }
    std::printf("%s: farthest opaque pixel %.2f from the centre, at (%d, %d) (must be <= %.0f)\n", name.c_str(), reach,
                farX, farY, disc);
    // Flushed so the report is written before the throw below.
    std::fflush(stdout);
    if (reach > disc) throw std::runtime_error(name + " does not fit the rotation disc");
    return strip;
}

}  // namespace nibdraw
