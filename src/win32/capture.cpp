/*
 * Copies a rectangle of a window, or of the whole virtual desktop, into a Surface. captureWindow
 * opens the source DC, makes a DIB section to match it, realises the system palette into the
 * memory DC when the display is a 256-entry palette device, copies with BitBlt and turns the DIB
 * section into a Surface. captureScreen passes a null window with virtualDesktop()'s rectangle.
 * When the source DC or the DIB section cannot be made, a bare Surface(width, height) is returned
 * without copying.
 */
#include "win32/capture.hpp"

#include <array>
#include <vector>

#include "win32/gdi.hpp"

namespace nib::win32 {

namespace {

// A logical palette holding the display's current 256 system palette entries.
GdiObject<HPALETTE> systemPalette(HDC source) {
    // The record has LOGPALETTE's layout with room for 256 entries, because LOGPALETTE declares
    // only one entry; 0x300 is the version a LOGPALETTE carries.
    struct {
        WORD version;
        WORD count;
        std::array<PALETTEENTRY, 256> entries;
    } record{};
    record.version = 0x300;
    record.count = 256;
    GetSystemPaletteEntries(source, 0, 256, record.entries.data());
    return GdiObject<HPALETTE>(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&record)));
}

}  // namespace

Rect virtualDesktop() {
    Rect r{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
           GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // An empty virtual-screen rectangle falls back to the primary screen's size at (0, 0).
    if (r.empty()) r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return r;
}

bool needsSystemPalette(int rasterCaps, int paletteSize) {
    return (rasterCaps & RC_PALETTE) != 0 && paletteSize == 256;
}

Surface captureScreen() {
    // The screen DC (not the desktop window's) spans every monitor in virtual-screen coordinates.
    const Rect desk = virtualDesktop();
    return captureWindow(nullptr, true, desk.x, desk.y, desk.w, desk.h);
}

Surface captureWindow(HWND window, bool useClientArea, std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) {
    const WindowDC source(window, useClientArea ? WindowDC::Area::client : WindowDC::Area::wholeWindow);
    DibSection target(width, height, source.get());
    if (!source || !target) return Surface(width, height);

    GdiObject<HPALETTE> palette;
    if (needsSystemPalette(GetDeviceCaps(source.get(), RASTERCAPS), GetDeviceCaps(source.get(), SIZEPALETTE))) {
        palette = systemPalette(source.get());
    }
    {
        const PaletteSelection realised(target.dc(), palette.get());
        // The inner block ends `realised` before toSurface() runs; CAPTUREBLT takes layered
        // windows into the copy as well.
        BitBlt(target.dc(), 0, 0, width, height, source.get(), left, top, SRCCOPY | CAPTUREBLT);
    }
    return target.toSurface();
}

}  // namespace nib::win32
