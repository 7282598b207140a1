/*
 * Redraws only what changed between frames. compose places each nibbler's sheet cell and, for each
 * nibbler whose placement changed, marks the columns its old and new shapes cover in a per-band
 * bitmap of column blocks, or marks the whole screen when the changes are large. It then turns
 * each touched band's bits into column spans, copies those spans from the desktop to the back
 * buffer, redraws the nibblers that overlap them, and merges the spans into the rectangles it
 * returns. touched_ lists every band with a bit set; mark adds to it and clearDamage empties it,
 * so areas passed to desktopChanged between frames are drawn by the next compose. drawn_ and
 * current_ swap at the end of each frame, so the next frame compares against what was drawn.
 */
#include "screen/frame_composer.hpp"

#include <algorithm>
#include <bit>

namespace nib {
namespace {

// The damage bitmap's words: a bit per block of columns.
constexpr std::int32_t kBitsPerWord = 64;
// Used when a word's whole range is covered, since shifting 1 left by 64 is undefined.
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

}  // namespace

// Negative sizes become 0. Bands and blocks are rounded up so a partial band or block at the edge
// is still covered.
FrameComposer::FrameComposer(std::int32_t width, std::int32_t height, std::size_t nibblers)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    bands_ = (height_ + kBandHeight - 1) / kBandHeight;
    const std::int32_t blocks = (width_ + kBlockWidth - 1) / kBlockWidth;
    // The blocks are rounded up to whole 64-bit words; for example, 130 blocks need 3 words per
    // band.
    wordsPerBand_ = static_cast<std::size_t>((blocks + kBitsPerWord - 1) / kBitsPerWord);
    blocks_.assign(wordsPerBand_ * static_cast<std::size_t>(bands_), 0);
    drawn_.assign(nibblers, Placed{});
    current_.assign(nibblers, Placed{});
    spans_.assign(static_cast<std::size_t>(bands_), {});
    bins_.assign(static_cast<std::size_t>(bands_), {});
}

FrameComposer::Placed FrameComposer::place(const Sprite& n, std::int16_t kind, const NibblerSheets& sheets) const {
    Placed p;
    p.cell = sheets.cell(static_cast<std::size_t>(kind), n.curNAng, n.curNHor);
    p.left = n.left;
    p.top = n.top;
    // With no cell, the box keeps its default and markShape ignores the placement.
    if (p.cell != nullptr) {
        const Rect& b = p.cell->box;
        // The cell's bounding box is moved to the sprite's position and clipped to the screen.
        p.box = intersect({p.left + b.x, p.top + b.y, b.w, b.h}, {0, 0, width_, height_});
    }
    return p;
}

// Marks columns [x0, x1) of a band, both inside the screen and x0 < x1.
void FrameComposer::mark(std::int32_t band, std::int32_t x0, std::int32_t x1) {
    std::uint64_t* words = blocks_.data() + static_cast<std::size_t>(band) * wordsPerBand_;
    // A band whose words are all zero has not been marked since the last clearDamage. Recording it
    // now puts each touched band into touched_ exactly once; this depends on clearDamage zeroing
    // every touched band.
    bool fresh = true;
    for (std::size_t w = 0; w < wordsPerBand_ && fresh; ++w) fresh = words[w] == 0;
    if (fresh) touched_.push_back(band);
    // Block numbers are inclusive, and x1 is exclusive, hence x1 - 1.
    const std::int32_t first = x0 / kBlockWidth;
    const std::int32_t last = (x1 - 1) / kBlockWidth;
    for (std::int32_t w = first / kBitsPerWord; w <= last / kBitsPerWord; ++w) {
        const std::int32_t base = w * kBitsPerWord;
        // These are the bit positions within word w. For example, blocks 60 to 70 set bits 60–63
        // of word 0 and bits 0–6 of word 1.
        const std::int32_t lo = std::max(first, base) - base;
        const std::int32_t hi = std::min(last, base + kBitsPerWord - 1) - base;
        const std::uint64_t ones = hi - lo == kBitsPerWord - 1 ? kAllBits : ((std::uint64_t{1} << (hi - lo + 1)) - 1);
        words[w] |= ones << lo;
    }
}

void FrameComposer::markRect(const Rect& area) {
    const Rect r = intersect(area, {0, 0, width_, height_});
    if (r.empty()) return;
    for (std::int32_t b = r.y / kBandHeight; b <= (r.bottom() - 1) / kBandHeight; ++b) mark(b, r.x, r.right());
}

void FrameComposer::markShape(const Placed& p) {
    if (p.cell == nullptr || p.box.empty()) return;
    const FrameCell& cell = *p.cell;
    // For each band, the union of the cell's row spans is marked as one column range, which costs
    // one mark per band instead of one per row.
    std::int32_t y = p.box.y;
    while (y < p.box.bottom()) {
        const std::int32_t band = y / kBandHeight;
        const std::int32_t end = std::min(p.box.bottom(), (band + 1) * kBandHeight);
        std::int32_t x0 = width_, x1 = 0;
        for (; y < end; ++y) {
            // The cell's span arrays are indexed from the sprite's top row.
            const auto row = static_cast<std::size_t>(y - p.top);
            // Empty rows are skipped; a band with no filled row leaves x0 = width_ and x1 = 0, so
            // nothing is marked.
            if (cell.spanEnd[row] <= cell.spanStart[row]) continue;
            x0 = std::min(x0, p.left + cell.spanStart[row]);
            x1 = std::max(x1, p.left + cell.spanEnd[row]);
        }
        // Clamped because a sprite partly off-screen has spans beyond the edges.
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width_);
        if (x1 > x0) mark(band, x0, x1);
    }
}

void FrameComposer::markAll() {
    for (std::int32_t b = 0; b < bands_; ++b) {
        if (width_ > 0) mark(b, 0, width_);
    }
}

// The area is marked now and copied to the back buffer by the next compose.
void FrameComposer::desktopChanged(const Rect& area) { markRect(area); }

// Turns each touched band's bits into spans of columns, left to right.
void FrameComposer::collectSpans() {
    for (const std::int32_t b : touched_) {
        auto& spans = spans_[static_cast<std::size_t>(b)];
        spans.clear();
        const std::uint64_t* words = blocks_.data() + static_cast<std::size_t>(b) * wordsPerBand_;
        std::int32_t block = 0;
        const std::int32_t blocks = static_cast<std::int32_t>(wordsPerBand_) * kBitsPerWord;
        while (block < blocks) {
            const std::size_t w = static_cast<std::size_t>(block / kBitsPerWord);
            // An empty remainder of a word skips straight to the next word.
            const std::uint64_t rest = words[w] >> (block % kBitsPerWord);
            if (rest == 0) {
                block = static_cast<std::int32_t>(w + 1) * kBitsPerWord;
                continue;
            }
            block += std::countr_zero(rest);
            std::int32_t end = block;
            // The run is extended across word boundaries while it reaches bit 63. For example,
            // bits 60–63 of word 0 give shift 60 and ones 4, which reach bit 63, so the loop goes
            // on; word 1 then adds 3, and end becomes 67.
            for (;;) {
                const std::int32_t shift = end % kBitsPerWord;
                const std::int32_t ones = std::countr_one(words[static_cast<std::size_t>(end / kBitsPerWord)] >> shift);
                end += ones;
                if (shift + ones < kBitsPerWord || end >= blocks) break;
            }
            // Blocks become pixels, with the last block clipped to the screen width.
            spans.push_back({block * kBlockWidth, std::min(end * kBlockWidth, width_)});
            block = end;
        }
    }
}

void FrameComposer::drawBands(ConstSurfaceView desktop, SurfaceView back) {
    // Only bins of touched bands are read below, so only those need clearing.
    for (const std::int32_t b : touched_) bins_[static_cast<std::size_t>(b)].clear();
    for (const Placed& p : current_) {
        const Rect& box = p.box;
        if (box.empty()) continue;
        // A nibbler goes into every band its box crosses that has spans, with its column extent
        // kept for quick rejection.
        for (std::int32_t b = box.y / kBandHeight; b <= (box.bottom() - 1) / kBandHeight; ++b) {
            if (!spans_[static_cast<std::size_t>(b)].empty()) {
                bins_[static_cast<std::size_t>(b)].push_back({p.cell, p.left, p.top, box.x, box.right()});
            }
        }
    }
    for (const std::int32_t b : touched_) {
        const std::int32_t y0 = b * kBandHeight;
        const std::int32_t rows = std::min(height_, y0 + kBandHeight) - y0;
        const auto& spans = spans_[static_cast<std::size_t>(b)];
        // The desktop is restored under every span first; then the nibblers are drawn clipped to
        // each span, in current_ order, so later ones cover earlier ones.
        for (const Span& s : spans) back.copyFrom(desktop, {s.x0, y0, s.x1 - s.x0, rows}, s.x0, y0);
        for (const Binned& n : bins_[static_cast<std::size_t>(b)]) {
            for (const Span& s : spans) {
                // Spans run left to right, so once a span starts at or past the nibbler's right
                // edge, no later span can overlap it.
                if (s.x0 >= n.x1) break;
                if (s.x1 <= n.x0) continue;
                drawCell(back, *n.cell, n.left, n.top, {s.x0, y0, s.x1 - s.x0, rows});
            }
        }
    }
}

void FrameComposer::collectChanged() {
    // touched_ is in marking order; sorting it makes adjacent bands follow one another.
    std::sort(touched_.begin(), touched_.end());
    // Runs of bands with a span of exactly the same columns become one rectangle.
    std::vector<std::size_t> open;  // indices into changed_ that end at the previous band
    std::vector<std::size_t> next;
    std::int32_t previous = -2;
    for (const std::int32_t b : touched_) {
        const std::int32_t y0 = b * kBandHeight;
        const std::int32_t rows = std::min(height_, y0 + kBandHeight) - y0;
        // A gap between bands closes every open rectangle.
        if (b != previous + 1) open.clear();
        next.clear();
        for (const Span& s : spans_[static_cast<std::size_t>(b)]) {
            // A span with the same columns as a rectangle ending in the band above extends that
            // rectangle; for example, span [16, 48) in bands 3 and 4 gives one rectangle two bands
            // high.
            const auto match = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return changed_[i].x == s.x0 && changed_[i].right() == s.x1;
            });
            if (match != open.end()) {
                changed_[*match].h += rows;
                next.push_back(*match);
            } else {
                changed_.push_back({s.x0, y0, s.x1 - s.x0, rows});
                next.push_back(changed_.size() - 1);
            }
        }
        open.swap(next);
        previous = b;
    }
}

// Only touched bands hold bits or spans, so resetting them leaves the whole bitmap zero, which
// mark's freshness test relies on.
void FrameComposer::clearDamage() {
    for (const std::int32_t b : touched_) {
        std::fill_n(blocks_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(b) * wordsPerBand_),
                    wordsPerBand_, 0);
        spans_[static_cast<std::size_t>(b)].clear();
    }
    touched_.clear();
}

const std::vector<Rect>& FrameComposer::compose(ConstSurfaceView desktop, SurfaceView back,
                                                const std::vector<Sprite>& nibblers,
                                                const std::vector<std::int16_t>& kindOf, const NibblerSheets& sheets) {
    changed_.clear();
    // Nibblers beyond the count given at construction are not drawn.
    const std::size_t count = std::min(nibblers.size(), drawn_.size());
    // When the changed boxes could cover the screen twice over, everything is recomposed
    // without working out where.
    const std::int64_t screenArea = std::int64_t{width_} * height_;
    // Each changed nibbler adds the areas of both its old and new boxes.
    std::int64_t changedArea = 0;
    for (std::size_t j = 0; j < count; ++j) {
        current_[j] = place(nibblers[j], kindOf[j], sheets);
        // An unchanged nibbler marks nothing, but it is still redrawn where it overlaps a span
        // damaged by another.
        if (!(current_[j] == drawn_[j])) {
            changedArea +=
                std::int64_t{drawn_[j].box.w} * drawn_[j].box.h + std::int64_t{current_[j].box.w} * current_[j].box.h;
        }
    }
    if (changedArea > 2 * screenArea) {
        markAll();
    } else {
        for (std::size_t j = 0; j < count; ++j) {
            if (!(current_[j] == drawn_[j])) {
                markShape(drawn_[j]);
                markShape(current_[j]);
            }
        }
    }
    collectSpans();
    drawBands(desktop, back);
    collectChanged();
    clearDamage();
    // After the swap, drawn_ holds this frame's placements and current_ is reused as scratch by
    // the next compose.
    drawn_.swap(current_);
    return changed_;
}

}  // namespace nib
