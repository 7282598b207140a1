// Draws every built-in picture of Nibblers and writes them into the resources folder:
//   embedded/embedded_pictures.{hpp,cpp}  the nibbler strip and the preview picture, compiled in
//   pictures/*.png                       copies for looking at, and the icon in every size the
//                                        Linux icon theme has (pictures/icon-<size>.png)
//   nibblers.ico, invisible.cur, link_hand.cur   the program icon and the mouse pointers
//   kinds/<name>.nibbler, kinds/<name>.bmp       the gallery of nibbler kinds shipped beside it
// Usage: nibblers-draw <resources folder>. Deterministic: the same program writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/fields.hpp"
#include "beetle.hpp"
#include "bmp.hpp"
#include "gallery.hpp"
#include "png.hpp"
#include "strip.hpp"

namespace nibdraw {
namespace {

// ------------------------------------------------------------------------------------------
// The nibbler strip: four 48 x 48 frames on black, their masks beneath.

constexpr int kFrame = 48;
constexpr int kFrames = 4;
constexpr int kStripWidth = kFrame * kFrames;
constexpr int kStripHeight = kFrame * 2;

Strip drawNibblerStrip() {
    return drawStrip("nibbler", kFrame, kFrames,
                     [](int f) -> Scene { return [beetle = Beetle(f, Style{})](Vec p) { return beetle.sample(p); }; });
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
        const double grey = 0.299 * px.color.r + 0.587 * px.color.g + 0.114 * px.color.b;
        // A little more contrast than plain luminance, for the small monitor picture.
        const double stretched = std::clamp((grey - 20.0) * 1.35 + 18.0, 0.0, 254.0);
        indices.push_back(static_cast<std::uint8_t>(std::lround(stretched)));
    }
    return indices;
}

Bytes greyPalette() {
    Bytes palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(),
                       {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)});
    return palette;
}

// ------------------------------------------------------------------------------------------
// The program icon: the beetle on a screen it has started to eat (the screen is left out at
// 16 pixels, where it would only be noise).

struct Rgba {
    Rgb color;
    double alpha = 0;
};

// Pixel (x, y) of a size x size icon, in icon units: (0, 0) top left, (1, 1) bottom right.
std::vector<Rgba> drawIcon(int size) {
    const bool withScreen = size >= 32;
    const double unitPixels = size * (withScreen ? 0.0150 : 0.0205);  // pixels per beetle unit
    const Style style{1.15 / unitPixels, std::max(0.62, 0.55 / unitPixels)};
    const Beetle beetle(0, style);
    const Vec centre = withScreen ? Vec{0.43, 0.57} : Vec{0.5, 0.5};
    const double turn = withScreen ? 0.62 : 0.0;  // clockwise: the head points to the upper right
    const double unit = unitPixels / size;
    auto beetleAt = [&](Vec q) {
        const Vec d = (q - centre) * (1.0 / unit);
        return beetle.sample(
            {d.x * std::cos(turn) + d.y * std::sin(turn), -d.x * std::sin(turn) + d.y * std::cos(turn)});
    };
    auto screen = [&](Vec q) -> std::optional<Rgb> {
        // A rounded rectangle with a thin dark bezel, a blue desktop with a soft sheen.
        const double margin = 0.06, radius = 0.14;
        const Vec inner{std::clamp(q.x, margin + radius, 1 - margin - radius),
                        std::clamp(q.y, margin + radius, 1 - margin - radius)};
        const double d = length(q - inner) - radius;
        if (d > 0) return std::nullopt;
        // The bite: four overlapping discs taken out of the top right corner.
        const Vec bites[] = {{0.95, 0.13}, {0.77, 0.04}, {1.0, 0.38}, {0.64, 0.0}};
        const double bitten[] = {0.2, 0.11, 0.12, 0.07};
        for (int i = 0; i < 4; ++i) {
            if (length(q - bites[i]) < bitten[i]) return std::nullopt;
        }
        double edge = -d;
        for (int i = 0; i < 4; ++i) edge = std::min(edge, length(q - bites[i]) - bitten[i]);
        if (edge < 0.028) return Rgb{34, 40, 52};
        const double t = q.y;
        Rgb c{70 + (30 - 70) * t, 150 + (84 - 150) * t, 225 + (170 - 225) * t};
        const double sheen = std::clamp(1.0 - std::abs(q.x + q.y - 0.55) * 6.0, 0.0, 1.0);
        c = {c.r + 40 * sheen, c.g + 40 * sheen, c.b + 25 * sheen};
        // The beetle's shadow, down and to the right.
        if (beetleAt(q - Vec{0.025, 0.035})) c = {c.r * 0.55, c.g * 0.55, c.b * 0.6};
        return c;
    };
    const Scene scene = [&](Vec q) -> std::optional<Rgb> {
        if (auto c = beetleAt(q)) return c;
        if (withScreen) return screen(q);
        return std::nullopt;
    };
    const auto pixels = render(scene, size, size, {0, 0}, size, 0.0, size >= 128 ? 4 : 8);
    std::vector<Rgba> out;
    for (const Sampled& px : pixels) out.push_back({px.color, px.coverage});
    return out;
}

Bytes rgbaBytes(const std::vector<Rgba>& pixels) {
    Bytes out;
    for (const Rgba& p : pixels) {
        const std::uint8_t a = channel(p.alpha * 255.0);
        out.insert(out.end(), {a ? channel(p.color.r) : std::uint8_t{0}, a ? channel(p.color.g) : std::uint8_t{0},
                               a ? channel(p.color.b) : std::uint8_t{0}, a});
    }
    return out;
}

void put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void bitmapInfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize) {
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height * 2));  // colour bitmap and mask
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bitCount));
    put32(out, 0);
    put32(out, imageSize);
    for (int i = 0; i < 4; ++i) put32(out, 0);
}

// A 1-bit mask, rows bottom-up, each padded to 32 bits.
Bytes bitRows(int size, const std::function<bool(int, int)>& bit) {
    Bytes out;
    const int stride = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < size; ++x) {
            if (bit(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A 32-bit icon image: BGRA rows bottom-up, then the AND mask (set where fully transparent).
Bytes iconDib(int size, const Bytes& rgba) {
    Bytes pixels;
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * size + x) * 4);
            pixels.insert(pixels.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
        }
    }
    const Bytes mask =
        bitRows(size, [&](int x, int y) { return rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] == 0; });
    Bytes out;
    bitmapInfoHeader(out, size, size, 32, static_cast<std::uint32_t>(pixels.size() + mask.size()));
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

struct IconImage {
    int size;
    Bytes data;  // a DIB, or a PNG for 256 pixels
    std::uint16_t planesOrHotX;
    std::uint16_t bitsOrHotY;
    std::uint8_t colors;
};

// An .ico (type 1) or .cur (type 2) file.
Bytes iconFile(std::uint16_t type, const std::vector<IconImage>& images) {
    Bytes out;
    put16(out, 0);
    put16(out, type);
    put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const IconImage& image : images) {
        out.push_back(static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size));
        out.push_back(static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size));
        out.push_back(image.colors);
        out.push_back(0);
        put16(out, image.planesOrHotX);
        put16(out, image.bitsOrHotY);
        put32(out, static_cast<std::uint32_t>(image.data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

// ------------------------------------------------------------------------------------------
// The mouse pointers: 32 x 32 monochrome cursors.

// A pointing hand, its hot spot at the fingertip (5, 0). '#' black, 'o' white, '.' transparent.
const char* const kHand[] = {
    ".....##...........", "....#oo#..........", "....#oo#..........", "....#oo#..........", "....#oo#..........",
    "....#oo###........", "....#oo#oo###.....", "....#oo#oo#oo###..", "....#oo#oo#oo#oo#.", ".##.#oo#oo#oo#oo#.",
    "#oo##oo#oo#oo#oo#.", "#ooo#oooooooooooo#", ".#oo#oooooooooooo#", "..#oooooooooooooo#", "...#ooooooooooooo#",
    "...#oooooooooooo#.", "....#ooooooooooo#.", "....#ooooooooooo#.", ".....#ooooooooo#..", ".....#ooooooooo#..",
    ".....###########..",
};

char handPixel(int x, int y) {
    if (y >= static_cast<int>(std::size(kHand))) return '.';
    const std::string row = kHand[y];
    return x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : '.';
}

// A monochrome cursor: XOR bits (1 = white) and AND bits (1 = transparent), 2-colour palette.
Bytes cursorDib(const std::function<char(int, int)>& pixel) {
    constexpr int kSize = 32;
    const Bytes color = bitRows(kSize, [&](int x, int y) { return pixel(x, y) == 'o'; });
    const Bytes mask = bitRows(kSize, [&](int x, int y) { return pixel(x, y) == '.'; });
    Bytes out;
    bitmapInfoHeader(out, kSize, kSize, 1, static_cast<std::uint32_t>(color.size() + mask.size()));
    put32(out, 0x000000);
    put32(out, 0xFFFFFF);
    out.insert(out.end(), color.begin(), color.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

Bytes cursorPng(const std::function<char(int, int)>& pixel) {
    Bytes rgba;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const char c = pixel(x, y);
            const std::uint8_t v = c == 'o' ? 255 : 0;
            rgba.insert(rgba.end(), {v, v, v, static_cast<std::uint8_t>(c == '.' ? 0 : 255)});
        }
    }
    return encodePngRgba(32, 32, rgba);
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
           "// Written by tools/draw (nibblers-draw); do not edit.\n"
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
    cpp << "// Written by tools/draw (nibblers-draw); do not edit.\n"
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

// ------------------------------------------------------------------------------------------
// The gallery: a nibbler file and its strip per kind, and a PNG copy of the strip.

void writeGalleryKind(const std::string& root, const GalleryKind& kind) {
    const Strip strip = drawStrip(kind.name, kind.frameSize, kind.frames, kind.frame);
    nib::FieldWriter fields;
    fields.writeText(kind.name + ".bmp");
    fields.writeNumber(kind.mouthDist);
    fields.writeNumber(kind.minDist);
    writeFile(root + "/kinds/" + kind.name + ".nibbler", fields.text());
    writeFile(root + "/kinds/" + kind.name + ".bmp", encodeBmp24(strip.width(), strip.height(), strip.pixels));
    writeFile(root + "/pictures/" + kind.name + ".png",
              encodePngRgba(strip.width(), strip.height(), rgbaFromStrip(strip.pixels)));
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
        for (const char* folder : {"embedded", "pictures", "kinds"})
            std::filesystem::create_directories(root + "/" + folder);
        const Strip strip = drawNibblerStrip();
        const Bytes preview = drawPreview();
        writeEmbedded(root + "/embedded", strip.pixels, preview);
        writeFile(root + "/pictures/nibbler.png",
                  encodePngRgba(kStripWidth, kStripHeight, rgbaFromStrip(strip.pixels)));
        Bytes alpha(256, 255);
        alpha[kPreviewTransparent] = 0;
        writeFile(root + "/pictures/preview.png", encodePngIndexed(kPreview, kPreview, preview, greyPalette(), alpha));

        // The Windows icon holds four sizes; the Linux install puts every size of the icon theme's
        // (hicolor) into it.
        std::vector<IconImage> icons;
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const Bytes rgba = rgbaBytes(drawIcon(size));
            const Bytes png = encodePngRgba(size, size, rgba);
            writeFile(root + "/pictures/icon-" + std::to_string(size) + ".png", png);
            if (size == 16 || size == 32 || size == 48 || size == 256) {
                icons.push_back({size, size >= 256 ? png : iconDib(size, rgba), 1, 32, 0});
            }
        }
        writeFile(root + "/nibblers.ico", iconFile(1, icons));

        const auto blank = [](int, int) { return '.'; };
        writeFile(root + "/invisible.cur", iconFile(2, {{32, cursorDib(blank), 0, 0, 2}}));
        writeFile(root + "/link_hand.cur", iconFile(2, {{32, cursorDib(handPixel), 5, 0, 2}}));
        writeFile(root + "/pictures/hand.png", cursorPng(handPixel));

        for (const GalleryKind& kind : galleryKinds()) writeGalleryKind(root, kind);
    } catch (const std::exception& e) {
        std::cerr << "nibblers-draw: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
