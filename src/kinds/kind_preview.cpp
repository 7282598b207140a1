/*
 * Draws pictures for checking a kind before use. sampleDesktop paints a made-up desktop: a
 * wallpaper gradient, two windows with text-like lines and a task bar. headingsSheet lays out a
 * grid with one row per frame and one column per heading. Each cell takes its own piece of that
 * desktop as background, composes the turned frame onto it through makeFrameCell and drawCell, and
 * marks the collision circle and the mouth, clipped to the cell. The sheet is then enlarged when a
 * zoom above 1 is given.
 */
#include "kinds/kind_preview.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"
#include "kinds/nibbler_sheets.hpp"
#include "kinds/rotation.hpp"

namespace nib {
namespace {

constexpr Pixel kMouth = 0xFF00FF;  // magenta: seen on red heads and green shells alike
constexpr Pixel kCircle = 0xFFE000;
constexpr Pixel kGap = 0x404040;

Pixel wallpaper(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // t runs from 0 at the top towards 1 and band from 0 to 1, so red stays in 30 .. 90, green in
    // 80 .. 210 and blue in 150 .. 220, each within one byte. The max(.., 1) avoids dividing by
    // zero.
    const double t = static_cast<double>(y) / std::max(h, 1);
    const double band = std::sin(6.0 * x / std::max(w, 1) + 3.0 * t) * 0.5 + 0.5;
    const auto r = static_cast<Pixel>(30 + 60 * band * (1 - t));
    const auto g = static_cast<Pixel>(80 + 100 * t + 30 * band);
    const auto b = static_cast<Pixel>(150 + 70 * (1 - t));
    return (r << 16) | (g << 8) | b;
}

void window(Surface& s, const Rect& r, Pixel title) {
    s.fill({r.x - 1, r.y - 1, r.w + 2, r.h + 2}, 0x202020);
    s.fill(r, 0xF4F4F0);
    s.fill({r.x, r.y, r.w, 18}, title);
    // Lines start 28 pixels down, below the 18-pixel title, and stop once a 5-pixel line would no
    // longer fit.
    for (std::int32_t y = r.y + 28; y + 6 < r.bottom(); y += 12) {
        // Lines of "text": words of varying length.
        for (std::int32_t x = r.x + 10, word = 0; x < r.right() - 20; ++word) {
            // Word lengths of 12 .. 51 vary with the word and the row; the last word is clipped 10
            // pixels short of the right edge.
            const std::int32_t len = 12 + (word * 37 + y * 13) % 40;
            s.fill({x, y, std::min(len, r.right() - 10 - x), 5}, 0x505060);
            x += len + 7;
        }
    }
}

}  // namespace

Surface sampleDesktop(std::int32_t width, std::int32_t height) {
    Surface s(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) s.set(x, y, wallpaper(x, y, width, height));
    }
    window(s, {width / 12, height / 10, width / 2, height / 2}, 0x2858A8);
    window(s, {width * 5 / 12, height * 3 / 8, width / 2, height / 2 - 20}, 0x8A3A3A);
    s.fill({0, height - 24, width, 24}, 0x1E2430);
    s.fill({4, height - 20, 60, 16}, 0x3C8C3C);
    return s;
}

Surface headingsSheet(const NibblerKind& kind, std::int16_t numberOfAngles, std::int32_t zoom) {
    const std::vector<Surface> strips = rotateStrips(kind, numberOfAngles);
    // rotateStrips gives one strip per heading; with none, or with no frames, nothing is drawn.
    if (strips.empty() || kind.frames < 1) return {};
    const std::int32_t w = kind.frameWidth, h = kind.frameHeight, gap = 2;
    const std::int32_t columns = static_cast<std::int32_t>(strips.size()), rows = kind.frames;
    // A 2-pixel gap surrounds every cell, so 3 headings of width 20 make a sheet 2 + 3 * 22 = 68
    // wide.
    Surface sheet(gap + columns * (w + gap), gap + rows * (h + gap), kGap);
    const Surface desktop = sampleDesktop(sheet.width(), sheet.height());
    for (std::int32_t f = 0; f < rows; ++f) {
        for (std::int32_t a = 0; a < columns; ++a) {
            const std::int32_t left = gap + a * (w + gap), top = gap + f * (h + gap);
            const Rect cellArea{left, top, w, h};
            sheet.copyFrom(desktop, cellArea, left, top);
            const FrameCell cell = makeFrameCell(strips[static_cast<std::size_t>(a)], f * w, w, h);
            drawCell(sheet, cell, left, top, cellArea);
            // Marks are clipped to the cell so that a radius larger than the frame does not spill
            // into neighbouring cells.
            const auto mark = [&](std::int32_t x, std::int32_t y, Pixel p) {
                if (x >= left && x < left + w && y >= top && y < top + h) sheet.set(x, y, p);
            };
            for (int i = 0; i < 64; ++i) {
                const double t = kTwoPi * i / 64;
                // Screen y grows downward, so the sine is subtracted to keep the angles
                // counter-clockwise.
                mark(static_cast<std::int32_t>(std::lround(w / 2.0 + left + kind.minDist * std::cos(t))),
                     static_cast<std::int32_t>(std::lround(h / 2.0 + top - kind.minDist * std::sin(t))), kCircle);
            }
            // Where the saver centres a bite of a nibbler at this heading.
            const double angle = a * kTwoPi / columns + kHalfPi;
            // Adding a quarter turn puts the mouth of column 0 straight above the centre.
            const std::int32_t mx = roundToInt32((w / 2.0 + left) + kind.mouthDist * std::cos(angle));
            const std::int32_t my = roundToInt32((h / 2.0 + top) - kind.mouthDist * std::sin(angle));
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                mark(mx + dx, my + dy, kMouth);
        }
    }
    // A zoom of 1 or less returns the sheet at its own size.
    if (zoom <= 1) return sheet;
    Surface zoomed(sheet.width() * zoom, sheet.height() * zoom);
    zoomed.stretchFrom(sheet, sheet.bounds(), zoomed.bounds());
    return zoomed;
}

}  // namespace nib
