#include "screen/frame_composer.hpp"

#include <algorithm>

namespace nib {
namespace {

// Spans closer than this are composed as one: a few pixels copied twice cost less than a span.
constexpr std::int32_t kMergeGap = 8;

}  // namespace

FrameComposer::FrameComposer(std::int32_t width, std::int32_t height, std::size_t nibblers)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    bands_ = (height_ + kBandHeight - 1) / kBandHeight;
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
    if (p.cell != nullptr) {
        const Rect& b = p.cell->box;
        p.box = intersect({p.left + b.x, p.top + b.y, b.w, b.h}, {0, 0, width_, height_});
    }
    return p;
}

void FrameComposer::addSpan(std::int32_t band, std::int32_t x0, std::int32_t x1) {
    auto& spans = spans_[static_cast<std::size_t>(band)];
    if (spans.empty()) touched_.push_back(band);
    spans.push_back({x0, x1});
}

void FrameComposer::addRect(const Rect& area) {
    const Rect r = intersect(area, {0, 0, width_, height_});
    if (r.empty()) return;
    for (std::int32_t b = r.y / kBandHeight; b <= (r.bottom() - 1) / kBandHeight; ++b) addSpan(b, r.x, r.right());
}

void FrameComposer::addShape(const Placed& p) {
    if (p.cell == nullptr || p.box.empty()) return;
    const FrameCell& cell = *p.cell;
    std::int32_t y = p.box.y;
    while (y < p.box.bottom()) {
        const std::int32_t band = y / kBandHeight;
        const std::int32_t end = std::min(p.box.bottom(), (band + 1) * kBandHeight);
        std::int32_t x0 = width_, x1 = 0;
        for (; y < end; ++y) {
            const auto row = static_cast<std::size_t>(y - p.top);
            if (cell.spanEnd[row] <= cell.spanStart[row]) continue;
            x0 = std::min(x0, p.left + cell.spanStart[row]);
            x1 = std::max(x1, p.left + cell.spanEnd[row]);
        }
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width_);
        if (x1 > x0) addSpan(band, x0, x1);
    }
}

void FrameComposer::desktopChanged(const Rect& area) { addRect(area); }

void FrameComposer::mergeBands() {
    for (const std::int32_t b : touched_) {
        auto& spans = spans_[static_cast<std::size_t>(b)];
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& c) { return a.x0 < c.x0; });
        std::size_t out = 0;
        for (std::size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].x0 <= spans[out].x1 + kMergeGap) {
                spans[out].x1 = std::max(spans[out].x1, spans[i].x1);
            } else {
                spans[++out] = spans[i];
            }
        }
        spans.resize(out + 1);
    }
}

void FrameComposer::drawAll(const Surface& desktop, Surface& back) {
    const Rect screen{0, 0, width_, height_};
    back.copyFrom(desktop, screen, 0, 0);
    for (const Placed& p : current_) {
        if (!p.box.empty()) drawCell(back, *p.cell, p.left, p.top, screen);
    }
}

void FrameComposer::drawBands(const Surface& desktop, Surface& back) {
    for (const std::int32_t b : touched_) bins_[static_cast<std::size_t>(b)].clear();
    for (std::size_t j = 0; j < current_.size(); ++j) {
        const Rect& box = current_[j].box;
        if (box.empty()) continue;
        for (std::int32_t b = box.y / kBandHeight; b <= (box.bottom() - 1) / kBandHeight; ++b) {
            if (!spans_[static_cast<std::size_t>(b)].empty()) bins_[static_cast<std::size_t>(b)].push_back(static_cast<std::int32_t>(j));
        }
    }
    for (const std::int32_t b : touched_) {
        const std::int32_t y0 = b * kBandHeight;
        const std::int32_t rows = std::min(height_, y0 + kBandHeight) - y0;
        const auto& spans = spans_[static_cast<std::size_t>(b)];
        for (const Span& s : spans) back.copyFrom(desktop, {s.x0, y0, s.x1 - s.x0, rows}, s.x0, y0);
        for (const std::int32_t j : bins_[static_cast<std::size_t>(b)]) {
            const Placed& p = current_[static_cast<std::size_t>(j)];
            for (const Span& s : spans) {
                if (s.x0 >= p.box.right()) break;
                if (s.x1 <= p.box.x) continue;
                drawCell(back, *p.cell, p.left, p.top, {s.x0, y0, s.x1 - s.x0, rows});
            }
        }
    }
}

void FrameComposer::collectChanged() {
    std::sort(touched_.begin(), touched_.end());
    // Runs of bands with a span of exactly the same columns become one rectangle.
    std::vector<std::size_t> open;  // indices into changed_ that end at the previous band
    std::vector<std::size_t> next;
    std::int32_t previous = -2;
    for (const std::int32_t b : touched_) {
        const std::int32_t y0 = b * kBandHeight;
        const std::int32_t rows = std::min(height_, y0 + kBandHeight) - y0;
        if (b != previous + 1) open.clear();
        next.clear();
        for (const Span& s : spans_[static_cast<std::size_t>(b)]) {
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

const std::vector<Rect>& FrameComposer::compose(const Surface& desktop, Surface& back,
                                                const std::vector<Sprite>& nibblers,
                                                const std::vector<std::int16_t>& kindOf, const NibblerSheets& sheets) {
    changed_.clear();
    const std::size_t count = std::min(nibblers.size(), drawn_.size());
    for (std::size_t j = 0; j < count; ++j) {
        current_[j] = place(nibblers[j], kindOf[j], sheets);
        if (!(current_[j] == drawn_[j])) {
            addShape(drawn_[j]);
            addShape(current_[j]);
        }
    }
    mergeBands();
    std::int64_t area = 0;
    for (const std::int32_t b : touched_) {
        const std::int32_t rows = std::min(height_, (b + 1) * kBandHeight) - b * kBandHeight;
        for (const Span& s : spans_[static_cast<std::size_t>(b)]) area += std::int64_t{s.x1 - s.x0} * rows;
    }
    if (area * 4 > std::int64_t{width_} * height_ * 3) {
        drawAll(desktop, back);
        changed_.push_back({0, 0, width_, height_});
    } else if (area > 0) {
        drawBands(desktop, back);
        collectChanged();
    }
    for (const std::int32_t b : touched_) spans_[static_cast<std::size_t>(b)].clear();
    touched_.clear();
    drawn_.swap(current_);
    return changed_;
}

const std::vector<Rect>& FrameComposer::composeAll(const Surface& desktop, Surface& back,
                                                   const std::vector<Sprite>& nibblers,
                                                   const std::vector<std::int16_t>& kindOf,
                                                   const NibblerSheets& sheets) {
    changed_.clear();
    const std::size_t count = std::min(nibblers.size(), drawn_.size());
    for (std::size_t j = 0; j < count; ++j) current_[j] = place(nibblers[j], kindOf[j], sheets);
    drawAll(desktop, back);
    if (width_ > 0 && height_ > 0) changed_.push_back({0, 0, width_, height_});
    for (const std::int32_t b : touched_) spans_[static_cast<std::size_t>(b)].clear();
    touched_.clear();
    drawn_.swap(current_);
    return changed_;
}

}  // namespace nib
