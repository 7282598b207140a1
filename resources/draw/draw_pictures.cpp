// Draws every built-in picture of Nibblers and writes them into the resources folder:
//   embedded/embedded_pictures.{hpp,cpp}  the nibbler strip and the preview picture, compiled in
//   pictures/*.png                       copies for looking at
//   nibblers.ico, blank.cur, hand.cur    the program icon and the mouse pointers
// Usage: nibblers-draw <resources folder>. Deterministic: the same program writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "beetle.hpp"
#include "png.hpp"

namespace nibdraw {
namespace {

struct Sampled {
    double coverage = 0;  // share of the pixel's samples that hit the picture
    Rgb colour;           // mean colour of the samples that hit
};

using Scene = std::function<std::optional<Rgb>(Vec)>;

// Samples a scene on an n x n grid per pixel. Pixel (x, y) covers [x, x+1) x [y, y+1); a scene
// point p maps to pixel space as centre + rotate(p, angle) * scale.
std::vector<Sampled> render(const Scene& scene, int width, int height, Vec centre, double scaleBy, double angle, int n) {
    std::vector<Sampled> out(static_cast<std::size_t>(width * height));
    const double c = std::cos(-angle), s = std::sin(-angle);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            int hits = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const Vec q = (Vec{x + (i + 0.5) / n, y + (j + 0.5) / n} - centre) * (1.0 / scaleBy);
                    const Vec p{q.x * c - q.y * s, q.x * s + q.y * c};
                    if (auto colour = scene(p)) {
                        sum.r += colour->r;
                        sum.g += colour->g;
                        sum.b += colour->b;
                        ++hits;
                    }
                }
            }
            Sampled& px = out[static_cast<std::size_t>(y * width + x)];
            px.coverage = static_cast<double>(hits) / (n * n);
            if (hits > 0) px.colour = {sum.r / hits, sum.g / hits, sum.b / hits};
        }
    }
    return out;
}

std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

std::uint32_t packRgb(const Rgb& c) {
    return (std::uint32_t{channel(c.r)} << 16) | (std::uint32_t{channel(c.g)} << 8) | channel(c.b);
}

// ------------------------------------------------------------------------------------------
// The nibbler strip: four 48 x 48 frames on black, their masks beneath.

constexpr int kFrame = 48;
constexpr int kFrames = 4;
constexpr int kStripWidth = kFrame * kFrames;
constexpr int kStripHeight = kFrame * 2;

std::vector<std::uint32_t> drawNibblerStrip() {
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(kStripWidth * kStripHeight), 0);
    double reach = 0;
    for (int f = 0; f < kFrames; ++f) {
        const Beetle beetle(f, Style{});
        // The rotation turns each frame about pixel (24, 24), so the body is centred on it.
        const auto pixels = render([&](Vec p) { return beetle.sample(p); }, kFrame, kFrame, {24.5, 24.5}, 1.0, 0.0, 8);
        for (int y = 0; y < kFrame; ++y) {
            for (int x = 0; x < kFrame; ++x) {
                const Sampled& px = pixels[static_cast<std::size_t>(y * kFrame + x)];
                const bool opaque = px.coverage >= 0.5;
                strip[static_cast<std::size_t>(y * kStripWidth + f * kFrame + x)] = opaque ? packRgb(px.colour) : 0;
                strip[static_cast<std::size_t>((kFrame + y) * kStripWidth + f * kFrame + x)] = opaque ? 0 : 0xFFFFFF;
                if (opaque) reach = std::max(reach, std::hypot(x - 24.0, y - 24.0));
            }
        }
    }
    // Only the disc of radius 23 around (24, 24) survives the rotation.
    std::printf("nibbler: farthest opaque pixel %.2f from the centre (must be <= 23)\n", reach);
    if (reach > 23.0) throw std::runtime_error("the beetle does not fit the rotation disc");
    return strip;
}

Bytes rgbaFromStrip(const std::vector<std::uint32_t>& strip) {
    Bytes rgba;
    for (const std::uint32_t p : strip) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), 255});
    }
    return rgba;
}

// ------------------------------------------------------------------------------------------
// The preview picture: 64 x 64, a grey palette, one transparent entry.

constexpr int kPreview = 64;
constexpr int kPreviewTransparent = 255;

Bytes drawPreview() {
    const Beetle beetle(1, Style{0.0, 0.7});
    const auto pixels = render([&](Vec p) { return beetle.sample(p); }, kPreview, kPreview, {32, 32}, 1.3, 0.0, 8);
    Bytes indices;
    for (const Sampled& px : pixels) {
        if (px.coverage < 0.5) {
            indices.push_back(kPreviewTransparent);
            continue;
        }
        const double grey = 0.299 * px.colour.r + 0.587 * px.colour.g + 0.114 * px.colour.b;
        // A little more contrast than plain luminance, for the small monitor picture.
        const double stretched = std::clamp((grey - 20.0) * 1.35 + 18.0, 0.0, 254.0);
        indices.push_back(static_cast<std::uint8_t>(std::lround(stretched)));
    }
    return indices;
}

Bytes greyPalette() {
    Bytes palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)});
    return palette;
}

// ------------------------------------------------------------------------------------------
// Writing the embedded C++ arrays.

template <typename T>
std::string hexList(const std::vector<T>& values, int perLine, int digits) {
    std::ostringstream out;
    char buffer[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % static_cast<std::size_t>(perLine) == 0) out << "    ";
        std::snprintf(buffer, sizeof buffer, "0x%0*X,", digits, static_cast<unsigned>(values[i]));
        out << buffer;
        out << ((i + 1) % static_cast<std::size_t>(perLine) == 0 || i + 1 == values.size() ? "\n" : " ");
    }
    return out.str();
}

void writeEmbedded(const std::string& folder, const std::vector<std::uint32_t>& strip, const Bytes& preview) {
    std::ostringstream hpp;
    hpp << "#pragma once\n"
           "// Written by resources/draw (nibblers-draw); do not edit.\n"
           "#include <cstdint>\n\n"
           "namespace nib::embedded {\n\n"
           "// The built-in nibbler: four 48 x 48 frames on black, their masks beneath; 0x00RRGGBB, rows top-down.\n"
           "inline constexpr int kNibblerWidth = "
        << kStripWidth << ";\ninline constexpr int kNibblerHeight = " << kStripHeight
        << ";\nextern const std::uint32_t kNibblerPixels[" << kStripWidth * kStripHeight
        << "];\n\n"
           "// The preview picture: palette indices, rows top-down; entry i of the palette is grey i.\n"
           "inline constexpr int kPreviewWidth = "
        << kPreview << ";\ninline constexpr int kPreviewHeight = " << kPreview
        << ";\ninline constexpr int kPreviewTransparentIndex = " << kPreviewTransparent
        << ";\nextern const std::uint8_t kPreviewIndices[" << kPreview * kPreview
        << "];\n\n"
           "}  // namespace nib::embedded\n";
    writeFile(folder + "/embedded_pictures.hpp", hpp.str());

    std::ostringstream cpp;
    cpp << "// Written by resources/draw (nibblers-draw); do not edit.\n"
           "#include \"embedded_pictures.hpp\"\n\n"
           "namespace nib::embedded {\n\n"
           "const std::uint32_t kNibblerPixels["
        << kStripWidth * kStripHeight << "] = {\n"
        << hexList(strip, 12, 6)
        << "};\n\n"
           "const std::uint8_t kPreviewIndices["
        << kPreview * kPreview << "] = {\n"
        << hexList(std::vector<std::uint8_t>(preview.begin(), preview.end()), 16, 2)
        << "};\n\n"
           "}  // namespace nib::embedded\n";
    writeFile(folder + "/embedded_pictures.cpp", cpp.str());
}

}  // namespace
}  // namespace nibdraw

int main(int argc, char** argv) {
    using namespace nibdraw;
    if (argc != 2) {
        std::cerr << "usage: nibblers-draw <resources folder>\n";
        return 2;
    }
    const std::string root = argv[1];
    try {
        const auto strip = drawNibblerStrip();
        const Bytes preview = drawPreview();
        writeEmbedded(root + "/embedded", strip, preview);
        writeFile(root + "/pictures/nibbler.png", encodePngRgba(kStripWidth, kStripHeight, rgbaFromStrip(strip)));
        Bytes alpha(256, 255);
        alpha[kPreviewTransparent] = 0;
        writeFile(root + "/pictures/preview.png", encodePngIndexed(kPreview, kPreview, preview, greyPalette(), alpha));
    } catch (const std::exception& e) {
        std::cerr << "nibblers-draw: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
