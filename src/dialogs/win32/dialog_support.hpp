#pragma once
// What the settings and help dialogs share: a window class that behaves as a dialog (tab order,
// access keys, default focus) but is placed in pixels that we compute, the modal loop with a key
// preview, the display scale, the dialog font, and text in UTF-8.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "graphics/win32/gdi.hpp"

namespace nib::win32 {

inline constexpr UINT kBaseDpi = 96;

// Pixels for a length at the given scale: twips (1/1440 inch), or pixels at 96 dots per inch.
int twipsToPixels(int twips, UINT dpi);
int scalePixels(int pixels, UINT dpi);

// The scale of the monitor a window is on (per-monitor where Windows tells it, else the system's).
UINT windowDpi(HWND window);

// The dialogs' font at the given scale: 8 points of the sans-serif face their layout was drawn
// for (Microsoft Sans Serif, or MS Sans Serif, else Tahoma), `smaller` pixels less high. Where
// none of those faces exists the system's substitute is used, and a layout that does not fit it
// asks for a smaller one.
GdiObject<HFONT> makeDialogFont(UINT dpi, int smaller = 0);
int dialogFontHeight(UINT dpi);

// Moves a window to the rectangle that WM_DPICHANGED suggests (its lParam).
void moveToSuggestedRect(HWND window, LPARAM suggestedRect);

// A frame's size for a client area, at the given scale.
SIZE windowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
int systemMetric(int index, UINT dpi);

std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view text);
// Sets the text only when it differs, so a caret or selection is kept when nothing changed.
bool updateWindowText(HWND window, std::string_view text);
// Puts the caret at the end, so that the end of a long path is visible.
void caretToEnd(HWND edit);

// Width and height of a text drawn with `font` (with "&" access keys taken out).
SIZE textExtent(HWND window, HFONT font, std::string_view text);

// The program's own icon at a size for the given scale; null when the program has none.
class ProgramIcon {
public:
    ProgramIcon(int sizeMetric, UINT dpi);
    ~ProgramIcon();
    ProgramIcon(const ProgramIcon&) = delete;
    ProgramIcon& operator=(const ProgramIcon&) = delete;
    HICON get() const { return icon_; }

private:
    HICON icon_;
};

// A window class whose windows are dialogs (DefDlgProc) with a handler object. `Handler` has
//   LRESULT handle(HWND, UINT, WPARAM, LPARAM, bool& handled);
// and is passed as the creation parameter of CreateWindowEx.
template <class Handler>
LRESULT CALLBACK dialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (handler) {
        bool handled = false;
        const LRESULT result = handler->handle(hwnd, message, wParam, lParam, handled);
        if (handled) return result;
    }
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

// Registers the class once per process; returns its name.
const wchar_t* registerDialogClass(const wchar_t* name, WNDPROC procedure);

// The owner of a dialog that has none of its own: a hidden window, so that the dialog gets no
// button in the task bar.
class HiddenOwner {
public:
    HiddenOwner();
    ~HiddenOwner();
    HiddenOwner(const HiddenOwner&) = delete;
    HiddenOwner& operator=(const HiddenOwner&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

// Shows `dialog` and runs its events until `finished()` holds: the owner is disabled meanwhile
// and enabled again before the dialog goes, so that the owner is activated again. Every key
// pressed in the dialog is first offered to `preview`; when it returns true the key is consumed.
// A quit message met on the way is posted again for the caller's loop.
void runModal(HWND dialog, HWND owner, const std::function<bool(const MSG&)>& preview,
              const std::function<bool()>& finished);

}  // namespace nib::win32
