/*
 * Prepares drawing from the rotated strips: makeFrameCell fuses the mask and frame operands of one
 * heading and frame column, reading the strip in place or from its own clipped copy, and records
 * per row the pixels that change anything. drawCell blends only those spans, cut to the clip.
 * NibblerSheets builds every cell of every kind once, heading-major, and cell() looks one up with
 * bounds checks. Cells point into the kinds' strips, so these must be rotated first and must
 * outlive the sheets.
 */
#include "kinds/nibbler_sheets.hpp"

#include <algorithm>

#include "graphics/pixel_kernels.hpp"

namespace nib {
namespace {

constexpr Pixel kAllOnes = 0xFFFFFFFFu;

}  // namespace

namespace {

// The operands of a cell that reaches beyond its strip, as the cut-off blits see them.
void copyClipped(const Surface& strip, std::int32_t sx, FrameCell& cell) {
    // The first half of own is the AND operand filled with all ones, the second the OR operand
    // zeroed, so any pixel left uncopied changes nothing.
    const auto pixels = static_cast<std::size_t>(cell.width) * static_cast<std::size_t>(cell.height);
    cell.own.assign(2 * pixels, 0);
    std::fill_n(cell.own.begin(), pixels, kAllOnes);
    Pixel* andBits = cell.own.data();
    Pixel* orBits = cell.own.data() + pixels;
    cell.andBits = andBits;
    cell.orBits = orBits;
    cell.stride = cell.width;
    // Columns of the cell that lie inside the strip; outside it both blits are cut off.
    const auto xBegin = static_cast<std::int32_t>(std::clamp<std::int64_t>(-std::int64_t{sx}, 0, cell.width));
    const auto xEnd =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{strip.width()} - sx, 0, cell.width));
    if (xBegin >= xEnd) return;
    for (std::int32_t y = 0; y < cell.height; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * cell.stride;
        // Mask rows lie one frame height below frame rows; a row past the strip's bottom keeps its
        // fill.
        if (std::int64_t{cell.height} + y < strip.height()) {
            std::copy(strip.row(cell.height + y) + sx + xBegin, strip.row(cell.height + y) + sx + xEnd,
                      andBits + at + xBegin);
        }
        if (y < strip.height()) std::copy(strip.row(y) + sx + xBegin, strip.row(y) + sx + xEnd, orBits + at + xBegin);
    }
}

}  // namespace

FrameCell makeFrameCell(const Surface& strip, std::int32_t sx, std::int32_t width, std::int32_t height) {
    FrameCell cell;
    cell.width = std::max(width, 0);
    cell.height = std::max(height, 0);
    cell.spanStart.assign(static_cast<std::size_t>(cell.height), 0);
    cell.spanEnd.assign(static_cast<std::size_t>(cell.height), 0);
    // In place only when both the frame rows and the mask rows beneath them fit the strip.
    const bool inside =
        sx >= 0 && std::int64_t{sx} + cell.width <= strip.width() && 2 * std::int64_t{cell.height} <= strip.height();
    if (inside && cell.width > 0 && cell.height > 0) {
        cell.andBits = strip.row(cell.height) + sx;
        cell.orBits = strip.row(0) + sx;
        cell.stride = strip.stride();
    } else {
        copyClipped(strip, sx, cell);
    }

    std::int32_t boxLeft = cell.width, boxRight = 0, boxTop = cell.height, boxBottom = 0;
    for (std::int32_t y = 0; y < cell.height; ++y) {
        const PixelSpan span = changingSpan(cell.andBits + y * cell.stride, cell.orBits + y * cell.stride, cell.width);
        if (span.first >= span.end) continue;
        // Widened to whole vectors of four pixels where the cell allows: the pixels added
        // change nothing, and the blend needs no scalar tail.
        std::int32_t first = span.first;
        // Width 30: span [5, 11) widens to [5, 13); [27, 30) would reach 31, so it shifts left to
        // [26, 30).
        std::int32_t end = first + (span.end - first + 3) / 4 * 4;
        if (end > cell.width) {
            first = std::max(0, first - (end - cell.width));
            end = cell.width;
        }
        cell.spanStart[static_cast<std::size_t>(y)] = first;
        cell.spanEnd[static_cast<std::size_t>(y)] = end;
        boxLeft = std::min(boxLeft, first);
        boxRight = std::max(boxRight, end);
        boxTop = std::min(boxTop, y);
        // Rows are visited downward, so the last changing row sets the bottom.
        boxBottom = y + 1;
    }
    if (boxRight > boxLeft) cell.box = {boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop};
    return cell;
}

void drawCell(SurfaceView target, const FrameCell& cell, std::int32_t left, std::int32_t top, const Rect& clip) {
    const Rect& b = cell.box;
    // Rows are limited to the box and to the clip moved into cell coordinates; rows with empty
    // spans are skipped by the span test below.
    const std::int32_t y0 = std::max(b.y, clip.y - top);
    const std::int32_t y1 = std::min(b.bottom(), clip.bottom() - top);
    if (y1 <= y0) return;
    const std::int32_t xMin = clip.x - left;
    const std::int32_t xMax = clip.right() - left;
    const auto stride = static_cast<std::ptrdiff_t>(target.stride());
    const std::ptrdiff_t cellStride = cell.stride;
    Pixel* out = target.row(top + y0) + left;
    const Pixel* andRow = cell.andBits + y0 * cellStride;
    const Pixel* orRow = cell.orBits + y0 * cellStride;
    const std::int32_t* start = cell.spanStart.data();
    const std::int32_t* end = cell.spanEnd.data();
    const BlendPixels blendPixels = bestBlend();
    if (b.x >= xMin && b.right() <= xMax) {
        // The whole width is inside the clip, as for nearly every piece.
        for (std::int32_t y = y0; y < y1; ++y, out += stride, andRow += cellStride, orRow += cellStride) {
            const std::int32_t x0 = start[y];
            if (end[y] > x0) blendPixels(out + x0, andRow + x0, orRow + x0, end[y] - x0);
        }
        return;
    }
    for (std::int32_t y = y0; y < y1; ++y, out += stride, andRow += cellStride, orRow += cellStride) {
        // Partly clipped: each span is cut to the clip's columns.
        const std::int32_t x0 = std::max(start[y], xMin);
        const std::int32_t x1 = std::min(end[y], xMax);
        if (x1 > x0) blendPixels(out + x0, andRow + x0, orRow + x0, x1 - x0);
    }
}

NibblerSheets::NibblerSheets(const std::vector<NibblerKind>& kinds) {
    kinds_.resize(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const NibblerKind& kind = kinds[k];
        const std::vector<Surface>& strips = kind.headingStrips();
        // A kind without strips keeps zero headings, so cell() returns nullptr for it.
        if (strips.empty()) continue;
        KindCells& out = kinds_[k];
        out.headings = static_cast<std::int32_t>(strips.size());
        // At least one column, even when frames is 0.
        out.columns = std::max<std::int32_t>(kind.frames, 1);
        out.cells.reserve(static_cast<std::size_t>(out.headings) * static_cast<std::size_t>(out.columns));
        for (const Surface& strip : strips) {
            for (std::int32_t c = 0; c < out.columns; ++c) {
                out.cells.push_back(makeFrameCell(strip, c * kind.frameWidth, kind.frameWidth, kind.frameHeight));
            }
        }
    }
}

const FrameCell* NibblerSheets::cell(std::size_t kind, std::int32_t heading, std::int32_t column) const {
    if (kind >= kinds_.size()) return nullptr;
    const KindCells& k = kinds_[kind];
    if (heading < 0 || heading >= k.headings || column < 0 || column >= k.columns) return nullptr;
    // Heading-major: with 4 columns, heading 2 column 1 is cell 9.
    return &k.cells[static_cast<std::size_t>(heading) * static_cast<std::size_t>(k.columns) +
                    static_cast<std::size_t>(column)];
}

}  // namespace nib
