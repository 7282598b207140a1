#pragma once
// Sampling scenes into pixels, and nibbler strips: the animation frames side by side on black,
// their masks beneath (black where opaque, white elsewhere).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shapes.hpp"

namespace nibdraw {

struct Sampled {
    double coverage = 0;  // share of the pixel's samples that hit the picture
    Rgb color;            // mean colour of the samples that hit
};

using Scene = std::function<std::optional<Rgb>(Vec)>;

// Samples a scene on an n x n grid per pixel. Pixel (x, y) covers [x, x+1) x [y, y+1); a scene
// point p maps to pixel space as centre + rotate(p, angle) * scale.
std::vector<Sampled> render(const Scene& scene, int width, int height, Vec centre, double scaleBy, double angle, int n);

std::uint8_t channel(double v);
std::uint32_t packRgb(const Rgb& c);

struct Strip {
    int frameSize = 0;  // frames are square
    int frames = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down

    int width() const { return frameSize * frames; }
    int height() const { return frameSize * 2; }
};

// Draws frame f of `frames` from scene(f), one design unit per pixel, the scene's origin on the
// pixel the rotation turns the frame about. A pixel is opaque when at least half of it is
// covered. Throws when an opaque pixel lies outside the disc the rotation keeps; prints how far
// the farthest one reaches.
Strip drawStrip(const std::string& name, int frameSize, int frames, const std::function<Scene(int)>& scene);

}  // namespace nibdraw
