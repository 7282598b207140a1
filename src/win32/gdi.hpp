#pragma once
// Owners for GDI handles, so that every DC, bitmap, palette and selection is given back on every
// path, and a 32-bit top-down DIB section whose pixels are laid out like a Surface.
#include <windows.h>

#include <cstdint>
#include <utility>

#include "graphics/surface.hpp"

namespace nib::win32 {

// A DC of a window (or of the whole screen for a null window), released on destruction.
class WindowDC {
public:
    enum class Area { client, wholeWindow };
    explicit WindowDC(HWND window, Area area = Area::client)
        : window_(window), dc_(area == Area::client ? GetDC(window) : GetWindowDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// A memory DC, deleted on destruction.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// Any GDI object (bitmap, palette, brush), deleted on destruction; movable.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle h) : h_(h) {}
    ~GdiObject() { reset(); }
    GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    GdiObject& operator=(GdiObject&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        if (h_) DeleteObject(h_);
        h_ = nullptr;
    }

private:
    Handle h_ = nullptr;
};

// An object selected into a DC; the previous one goes back on destruction, so the DC never
// holds the object when either is deleted.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A palette selected (and realised) into a DC, deselected on destruction.
class PaletteSelection {
public:
    PaletteSelection(HDC dc, HPALETTE palette)
        : dc_(dc), previous_(dc && palette ? SelectPalette(dc, palette, FALSE) : nullptr) {
        if (previous_) RealizePalette(dc);
    }
    ~PaletteSelection() {
        if (previous_) SelectPalette(dc_, previous_, FALSE);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    HDC dc_;
    HPALETTE previous_;
};

// A 32-bit top-down DIB section selected into its own memory DC: pixel (x, y) is
// bits()[y * width + x], 0x00RRGGBB, exactly a Surface's layout.
class DibSection {
public:
    DibSection() = default;
    DibSection(std::int32_t width, std::int32_t height, HDC compatibleWith = nullptr);
    ~DibSection();
    DibSection(DibSection&& o) noexcept;
    DibSection& operator=(DibSection&& o) noexcept;
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    explicit operator bool() const { return bits_ != nullptr; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    Pixel* bits() const { return bits_; }

    // Copies the rectangle `area` (clipped to both) of `source` to the same place here.
    void copyFrom(ConstSurfaceView source, const Rect& area);
    // The section's pixels as a view, for drawing straight into them; valid while the section
    // lives. Call GdiFlush before writing when GDI has used the section since.
    SurfaceView view() const { return {bits_, width_, height_, width_}; }
    // The whole section as a Surface, the unused top byte cleared.
    Surface toSurface() const;

private:
    void release();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    Pixel* bits_ = nullptr;
};

}  // namespace nib::win32
