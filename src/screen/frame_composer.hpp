#pragma once
// Composes the saver's frames incrementally. The back buffer keeps the last frame; a tick
// recomposes only where something may have changed: where a nibbler was drawn and where it is
// drawn now (if it moved, turned or changed frame) and where it ate. There the desktop is copied
// to the back buffer and every nibbler that reaches the area is drawn again, in index order, so
// the result is pixel for pixel the frame of a full recomposition.
//
// Damage is kept per band of kBandHeight rows as a bit per block of kBlockWidth columns, each
// nibbler marking the extent of its changing pixels within each band (not its whole box). The
// recomposition then runs band by band, so the part of the back buffer being drawn stays in
// the cache however many nibblers cover it.
#include <cstdint>
#include <vector>

#include "engine/sprite.hpp"
#include "graphics/surface.hpp"
#include "kinds/nibbler_sheets.hpp"

namespace nib {

class FrameComposer {
public:
    static constexpr std::int32_t kBandHeight = 16;
    static constexpr std::int32_t kBlockWidth = 8;

    FrameComposer() = default;
    FrameComposer(std::int32_t width, std::int32_t height, std::size_t nibblers);

    // A rectangle of the desktop changed (eating); clipped here.
    void desktopChanged(const Rect& area);

    // Brings `back` up to date with `desktop` and the nibblers and returns the rectangles of it
    // that changed since the last call, inside the screen and not overlapping each other.
    const std::vector<Rect>& compose(ConstSurfaceView desktop, SurfaceView back, const std::vector<Sprite>& nibblers,
                                     const std::vector<std::int16_t>& kindOf, const NibblerSheets& sheets);

private:
    struct Span {
        std::int32_t x0;
        std::int32_t x1;
    };
    struct Placed {
        const FrameCell* cell = nullptr;
        std::int32_t left = 0;
        std::int32_t top = 0;
        Rect box;  // changing pixels on screen, clipped; empty when nothing shows
        bool operator==(const Placed& o) const { return cell == o.cell && left == o.left && top == o.top; }
    };

    Placed place(const Sprite& n, std::int16_t kind, const NibblerSheets& sheets) const;
    void mark(std::int32_t band, std::int32_t x0, std::int32_t x1);
    void markRect(const Rect& r);
    void markShape(const Placed& p);
    void markAll();
    void collectSpans();
    void drawBands(ConstSurfaceView desktop, SurfaceView back);
    void collectChanged();
    void clearDamage();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bands_ = 0;
    std::vector<Placed> drawn_;    // per nibbler, as it is in the back buffer
    std::vector<Placed> current_;  // per nibbler, as it is now
    std::size_t wordsPerBand_ = 0;
    std::vector<std::uint64_t> blocks_;     // per band, a bit per damaged column block
    std::vector<std::int32_t> touched_;     // bands with damage, in no order
    std::vector<std::vector<Span>> spans_;  // per touched band: its damage as column spans
    struct Binned {
        const FrameCell* cell;
        std::int32_t left;
        std::int32_t top;
        std::int32_t x0;  // the columns its changing pixels reach on screen
        std::int32_t x1;
    };
    std::vector<std::vector<Binned>> bins_;  // per band: nibblers reaching it, in index order
    std::vector<Rect> changed_;
};

}  // namespace nib
