#pragma once
// The rotated strips prepared for drawing. Composing a frame draws each nibbler with two blits
// from its kind's strip for its heading: the mask at (sx, Height) combined by AND, then the
// frame at (sx, 0) combined by OR, sx = curNHor x Width, both cut off by the strip and the
// screen. A cell holds both operands of one kind, heading and frame fused per pixel, so one
// pass does both blits, and records which pixels change anything at all: outside the disc a
// rotated frame is black and its mask white, which leaves the screen as it is.
#include <cstdint>
#include <vector>

#include "graphics/surface.hpp"
#include "kinds/kinds.hpp"

namespace nib {

struct FrameCell {
    FrameCell() = default;
    // The operands may point into the cell's own memory: a copy would point into the original's.
    FrameCell(const FrameCell&) = delete;
    FrameCell& operator=(const FrameCell&) = delete;
    FrameCell(FrameCell&&) noexcept = default;
    FrameCell& operator=(FrameCell&&) noexcept = default;

    std::int32_t width = 0;   // the nibbler's Width
    std::int32_t height = 0;  // the nibbler's Height
    // Row y of the operands at andBits + y * stride and orBits + y * stride: per pixel, the mask
    // where the mask blit reaches, else all ones, and the frame where the frame blit reaches,
    // else 0. A cell that lies wholly inside its strip reads the strip in place; any other keeps
    // its operands in `own`.
    const Pixel* andBits = nullptr;
    const Pixel* orBits = nullptr;
    std::ptrdiff_t stride = 0;
    std::vector<Pixel> own;
    // Per row, the pixels that change anything lie in [spanStart, spanEnd) (empty when start >=
    // end), widened to a multiple of four pixels where the cell is wide enough.
    std::vector<std::int32_t> spanStart;
    std::vector<std::int32_t> spanEnd;
    Rect box;  // bounding box of the changing pixels, relative to the nibbler's top-left corner
};

// The cell for a `width` x `height` nibbler drawn from column sx of `strip`, which must outlive
// the cell unmoved. Only the colour bits of the drawn surface are kept by the blits' identities,
// so every surface the cells are drawn on must hold 0x00RRGGBB pixels (the start-up makes it so).
FrameCell makeFrameCell(const Surface& strip, std::int32_t sx, std::int32_t width, std::int32_t height);

// Draws a cell with its top-left corner at (left, top) of `target`, touching only pixels inside
// `clip` (which must lie inside the target): the same pixels as the mask blit and frame blit.
void drawCell(SurfaceView target, const FrameCell& cell, std::int32_t left, std::int32_t top, const Rect& clip);

// Every cell of every kind that has nibblers (rotated strips): per kind, heading and frame
// column. The cells read the kinds' rotated strips, which must outlive the sheets unmoved.
class NibblerSheets {
public:
    NibblerSheets() = default;
    explicit NibblerSheets(const std::vector<NibblerKind>& kinds);

    // The cell a nibbler of `kind` shows at `heading` and `column`; nullptr when there is none
    // (a heading or column out of range draws nothing).
    const FrameCell* cell(std::size_t kind, std::int32_t heading, std::int32_t column) const;

private:
    struct KindCells {
        std::int32_t headings = 0;
        std::int32_t columns = 0;
        std::vector<FrameCell> cells;  // heading-major
    };
    std::vector<KindCells> kinds_;
};

}  // namespace nib
