/*
 * Helpers shared by the dialogs, and the DialogWindow base they derive from. The scale-aware
 * helpers look up user32's per-monitor DPI functions once and fall back to the system-wide calls
 * where those are missing; fonts, frame sizes and metrics all go through them. DialogWindow
 * registers a window class per dialog and keeps its own pointer in the window's DWLP_USER slot.
 * The static procedure uses that pointer to route each message through the CallbackGuard to
 * dispatch() and then to the derived handle(). runModal() pumps messages until done_ is set, then
 * rethrows any kept failure and posts again a quit it swallowed.
 */
#include "win32/dialogs/dialog_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "win32/resources.hpp"
#include "win32/text.hpp"

namespace nib::win32 {

namespace {

// Functions of newer Windows versions, looked up once; null where they do not exist.
struct DpiFunctions {
    // Each pointer stays null when user32 lacks the export, and every caller tests it first,
    // falling back to the system-wide function.
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;

    // GetModuleHandleW does not load the module; when user32 is not found, all four pointers stay
    // null.
    DpiFunctions() {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32) return;
        load(user32, "GetDpiForWindow", getDpiForWindow);
        load(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
        load(user32, "GetSystemMetricsForDpi", getSystemMetricsForDpi);
        load(user32, "SystemParametersInfoForDpi", systemParametersInfoForDpi);
    }

    template <class F>
    static void load(HMODULE module, const char* name, F& out) {
        // GetProcAddress returns a FARPROC; the cast through void* turns it into the declared
        // pointer type, and a missing name gives null.
        out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

const DpiFunctions& dpiFunctions() {
    // A function-local static is built on the first call only, so the lookups run once per
    // process.
    static const DpiFunctions functions;
    return functions;
}

UINT systemDpi() {
    const WindowDC screen(nullptr);
    // When the DC cannot be had or reports no positive LOGPIXELSY, 96 is used.
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

// The message font as message boxes use it, at the given scale. Where Windows cannot give it
// for a scale (before Windows 10), the system scale's font is scaled.
LOGFONTW messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (dpiFunctions().systemParametersInfoForDpi &&
        dpiFunctions().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return metrics.lfMessageFont;
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTW font = metrics.lfMessageFont;
        // Rescales from the system scale: a height of -12 at a system 96 dpi, asked for at 144
        // dpi, becomes MulDiv(-12, 144, 96) = -18.
        font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi()));
        return font;
    }
    LOGFONTW fallback{};
    // The last resort is 8 points: at 96 dpi, -MulDiv(8, 96, 72) = -11 (10.67 rounded). The
    // negative height asks for the character height, not the cell height.
    fallback.lfHeight = -MulDiv(8, static_cast<int>(dpi), 72);
    fallback.lfWeight = FW_NORMAL;
    fallback.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(fallback.lfFaceName, L"MS Shell Dlg 2");
    return fallback;
}

// "&Ok" is drawn as "Ok" with the O underlined; "&&" is one "&".
std::wstring withoutAccessKeys(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An '&' skips to the next character, which is kept as it is: "&&Ok" gives "&Ok" and "&Ok"
        // gives "Ok". A trailing '&' has nothing after it and is kept.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

// 1440 twips are one inch: 720 twips at 120 dpi are MulDiv(720, 120, 1440) = 60 pixels, rounded by
// MulDiv.
int twipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

// 10 pixels at 96 dpi become MulDiv(10, 144, 96) = 15 at 144 dpi.
int scalePixels(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kBaseDpi); }

UINT windowDpi(HWND window) {
    // GetDpiForWindow answers 0 for an invalid window; that case, a null window and older systems
    // all take the system scale.
    if (window && dpiFunctions().getDpiForWindow) {
        const UINT dpi = dpiFunctions().getDpiForWindow(window);
        if (dpi > 0) return dpi;
    }
    return systemDpi();
}

int dialogFontHeight(UINT dpi) { return static_cast<int>(std::abs(messageFont(dpi).lfHeight)); }

GdiObject<HFONT> makeDialogFont(UINT dpi, int smaller, bool underline) {
    LOGFONTW font = messageFont(dpi);
    // Works on the magnitude and restores the sign, so both negative (character) and positive
    // (cell) heights shrink, never below 6: a 12-pixel font with `smaller` 8 gives 6.
    const int height = std::max(static_cast<int>(std::abs(font.lfHeight)) - smaller, 6);
    font.lfHeight = font.lfHeight < 0 ? -height : height;
    font.lfUnderline = underline ? TRUE : FALSE;
    return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

// The rectangle grows outward from the client area by the frame of that style, with no menu. The
// fallback uses the system scale's frame whatever `dpi` is.
SIZE windowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    RECT rect{0, 0, clientWidth, clientHeight};
    if (dpiFunctions().adjustWindowRectExForDpi) {
        dpiFunctions().adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int systemMetric(int index, UINT dpi) {
    if (dpiFunctions().getSystemMetricsForDpi) return dpiFunctions().getSystemMetricsForDpi(index, dpi);
    return GetSystemMetrics(index);
}

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One wide character more leaves room for the terminator. The string is cut back to what was
    // really copied, which is 0 when the call fails.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return narrow(text);
}

void setWindowText(HWND window, std::string_view text) { SetWindowTextW(window, widen(text).c_str()); }

bool updateWindowText(HWND window, std::string_view text) {
    // Compares the UTF-8 form after the round trip through narrow(); returns whether the control
    // was changed.
    if (windowText(window) == text) return false;
    setWindowText(window, text);
    return true;
}

void caretToEnd(HWND edit) {
    const int length = GetWindowTextLengthW(edit);
    // Start and end both at the length give an empty selection at the end; the edit then scrolls
    // so that the caret shows.
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

SIZE textExtent(HWND window, HFONT font, std::string_view text) {
    const WindowDC dc(window);
    if (!dc) return SIZE{0, 0};
    const Selection selected(dc.get(), font);
    std::wstring shown = withoutAccessKeys(widen(text));
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT only measures and draws nothing. DT_NOPREFIX is needed because the access keys
    // are already gone: an '&' that remains (from "&&") must count as one literal character.
    DrawTextW(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &rect,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int controlId(DialogItem item) {
    switch (item) {
    case DialogItem::ok:
        return IDOK;
    case DialogItem::cancel:
    case DialogItem::close:
        return IDCANCEL;
    default:
        // Other items get ids above 1000 from their enumerator value, so a value of 7 gives 1007,
        // clear of IDOK (1) and IDCANCEL (2). Cancel and close share IDCANCEL, which the dialog
        // manager sends for Escape.
        return 1000 + static_cast<int>(item);
    }
}

std::optional<DialogItem> itemOfControl(DialogItem window, int id) {
    for (const Caption& c : captions()) {
        // Windows has no XScreenSaver to list Nibblers in.
        const bool control = c.kind != ItemKind::window && c.kind != ItemKind::message &&
                             c.kind != ItemKind::fileDialog && c.kind != ItemKind::systemButton;
        // Among the remaining items, the first caption in table order that has the id and belongs
        // to `window` wins, so items that share IDCANCEL in one dialog resolve to whichever comes
        // first.
        if (control && controlId(c.item) == id && dialogOf(c.item) == window) return c.item;
    }
    return std::nullopt;
}

std::wstring shownCaption(DialogItem item) { return widen(withAccessKey(captionText(item), '&')); }

// Only the keys that the dialogs' rules treat specially are told apart; every other virtual key is
// Key::other.
Key keyFromVirtualKey(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_RETURN:
        return Key::enter;
    case VK_ESCAPE:
        return Key::escape;
    case VK_TAB:
        return Key::tab;
    case VK_SPACE:
        return Key::space;
    case VK_BACK:
        return Key::backspace;
    default:
        return Key::other;
    }
}

// WM_CHAR delivers Ctrl with a letter as a control code (Ctrl+A is 0x01), so the editing shortcuts
// are caught here. `character` is cleared first and set only for Key::character.
Key keyFromCharacter(WPARAM code, char32_t& character) {
    character = 0;
    switch (code) {
    case 0x01:
        return Key::selectAll;  // Ctrl+A
    case 0x03:
        return Key::copy;  // Ctrl+C
    case 0x08:
        return Key::backspace;
    case 0x09:
        return Key::tab;
    case 0x0D:
        return Key::enter;
    case 0x16:
        return Key::paste;  // Ctrl+V
    case 0x18:
        return Key::cut;  // Ctrl+X
    case 0x1A:
        return Key::undo;  // Ctrl+Z
    case 0x1B:
        return Key::escape;
    case 0x20:
        return Key::space;
    default:
        break;
    }
    // The remaining control codes and DEL (0x7F) are not text; every other code is passed on as
    // one character.
    if (code < 0x20 || code == 0x7F) return Key::other;
    character = static_cast<char32_t>(code);
    return Key::character;
}

// The icon is loaded at the system metric's size for that scale, so one resource serves every
// size. When loading fails, icon_ is null and the destructor does nothing.
ProgramIcon::ProgramIcon(int sizeMetric, UINT dpi)
    : icon_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_NIBBLERS), IMAGE_ICON,
                                          systemMetric(sizeMetric, dpi), systemMetric(sizeMetric, dpi),
                                          LR_DEFAULTCOLOR))) {}

ProgramIcon::~ProgramIcon() {
    if (icon_) DestroyIcon(icon_);
}

// Created zero-sized and never shown; WS_POPUP gives it no frame or caption.
HiddenOwner::HiddenOwner()
    : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr)) {}

HiddenOwner::~HiddenOwner() {
    if (window_) DestroyWindow(window_);
}

// ---- DialogWindow. ----

DialogWindow::DialogWindow(const wchar_t* className, UINT forcedDpi) : forcedDpi_(forcedDpi), className_(className) {}

DialogWindow::~DialogWindow() { destroy(); }

void DialogWindow::destroy() {
    if (!hwnd_) return;
    // The object no longer answers the window's last messages: it may be half destroyed.
    SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

// The class is registered only the first time its name is used in the process, because a second
// RegisterClassExW for the same name fails.
bool DialogWindow::create(DialogItem title, DWORD style, DWORD exStyle, HWND owner) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(instance, className_, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = procedure;
        // DLGWINDOWEXTRA reserves the extra bytes DefDlgProcW needs, among them the DWLP_USER slot
        // where procedure() keeps the object.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
        wc.lpszClassName = className_;
        RegisterClassExW(&wc);
    }
    window_ = title;
    // `this` travels as the creation parameter and is picked up at WM_NCCREATE. The origin and the
    // 100x100 size hold only until layout() and centre() place the window.
    hwnd_ = CreateWindowExW(exStyle, className_, shownCaption(title).c_str(), style, 0, 0, 100, 100, owner, nullptr,
                            instance, this);
    return hwnd_ != nullptr;
}

std::optional<DialogItem> DialogWindow::itemOf(HWND control) const {
    if (!control || GetParent(control) != hwnd_) return std::nullopt;
    return itemOfControl(window_, GetDlgCtrlID(control));
}

LRESULT CALLBACK DialogWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the creation parameters. Messages before it
    // find no object and get the dialog manager's default answer. hwnd_ is set here so that
    // handlers running inside CreateWindowExW already have it.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<DialogWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* dialog = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!dialog) return DefDlgProcW(hwnd, message, wParam, lParam);
    return dialog->guard_.handle(hwnd, message, wParam, lParam, [&] {
        bool handled = false;
        const LRESULT result = dialog->dispatch(message, wParam, lParam, handled);
        // A message the dialog leaves unhandled still goes to DefDlgProcW, which provides the tab
        // order, the default button and the access keys.
        return handled ? result : DefDlgProcW(hwnd, message, wParam, lParam);
    });
}

LRESULT DialogWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // WM_DPICHANGED carries the new scale in HIWORD(wParam) and the suggested window rectangle in
    // lParam.
    if (message == WM_DPICHANGED) {
        handled = true;
        // A scale forced for a test stays; otherwise lay out anew and take the place offered.
        if (forcedDpi_) return 0;
        layout(HIWORD(wParam));
        const auto* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return handle(message, wParam, lParam, handled);
}

void DialogWindow::centre(HWND owner, bool onOwner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    RECT around = work;
    if (onOwner && owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
    RECT window{};
    GetWindowRect(hwnd_, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // When the window is wider than the work area, the upper bound is raised to the lower one, so
    // clamp gets a valid range and the window lands on work.left. With no owner, a work area of
    // 0..1920 and an 800-wide window give left = (1920 - 800) / 2 = 560.
    const int left = std::clamp<int>(around.left + (around.right - around.left - width) / 2, work.left,
                                     std::max<int>(work.left, work.right - width));
    const int top = std::clamp<int>(around.top + (around.bottom - around.top - height) / 2, work.top,
                                    std::max<int>(work.top, work.bottom - height));
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The owner is disabled while a dialog is modal over it, and enabled again before the dialog is
// hidden (so that the owner is activated again), on every way out of the loop.
class ModalOver {
public:
    ModalOver(HWND dialog, HWND owner)
        : dialog_(dialog), owner_(owner), ownerWasEnabled_(owner && IsWindowEnabled(owner)) {
        if (ownerWasEnabled_) EnableWindow(owner_, FALSE);
        ShowWindow(dialog_, SW_SHOWNORMAL);
        UpdateWindow(dialog_);
    }
    ~ModalOver() {
        if (ownerWasEnabled_) EnableWindow(owner_, TRUE);
        ShowWindow(dialog_, SW_HIDE);
    }
    ModalOver(const ModalOver&) = delete;
    ModalOver& operator=(const ModalOver&) = delete;

private:
    HWND dialog_;
    HWND owner_;
    bool ownerWasEnabled_;
};

}  // namespace

void DialogWindow::runModal(HWND owner, const std::function<bool(const MSG&)>& preview) {
    std::optional<int> quit;
    {
        const ModalOver modal(hwnd_, owner);
        MSG msg{};
        // done_ is set by the derived dialog's handlers during dispatch and is checked after each
        // message.
        while (!done_) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            // GetMessageW returns -1 on an error; the loop then just ends.
            if (got < 0) break;
            if (got == 0) {
                // The guard ends the loop this way after a failure; any other quit is the caller's.
                if (!guard_.failed()) quit = static_cast<int>(msg.wParam);
                break;
            }
            const bool keyForDialog = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
                                      (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd));
            // Only key presses aimed at the dialog or one of its controls are offered. They are
            // offered before IsDialogMessageW, so the preview sees Enter, Escape and Tab ahead of
            // the dialog manager.
            if (keyForDialog && preview && preview(msg)) continue;
            if (IsDialogMessageW(hwnd_, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // ModalOver has already gone, so the owner is enabled and the dialog hidden before a kept
    // failure leaves as an exception. A quit this loop swallowed is posted again so that the outer
    // loop ends too.
    guard_.rethrowFailure();
    if (quit) PostQuitMessage(*quit);
}

}  // namespace nib::win32
