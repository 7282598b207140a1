#pragma once
// Photographs of the desktop and of windows, as Surfaces.
#include <windows.h>

#include <cstdint>

#include "graphics/surface.hpp"

namespace nib::win32 {

// The whole virtual desktop (every monitor) in screen coordinates; one monitor gives (0, 0, w, h).
Rect virtualDesktop();

// True on a display that shows colours through a 256-entry palette: copies from it need the
// system palette realised in the memory DC to come out right.
bool needsSystemPalette(int rasterCaps, int paletteSize);

// The whole virtual desktop, one Surface pixel per screen pixel; its (0, 0) is virtualDesktop()'s
// top-left corner.
Surface captureScreen();

// The rectangle (left, top, width x height) of a window's client area or whole window (frame
// included); a null window means the whole screen. Parts outside the source read as black.
Surface captureWindow(HWND window, bool useClientArea, std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height);

}  // namespace nib::win32
