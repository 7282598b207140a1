/*
 * Provides the Win32 pieces the dialogs share: DPI lookups that use the per-monitor functions when
 * user32 has them and fall back to the system DPI otherwise, scaling helpers, the dialog font,
 * window text read and written through the wide API, and a modal message loop. DPI functions are
 * looked up once, on first use, through a function-local static. runModal disables the owner,
 * pumps messages until finished() says so, lets preview() take key presses meant for the dialog
 * before IsDialogMessageW, and re-posts a WM_QUIT it consumed.
 */
#include "dialogs/win32/dialog_support.hpp"

#include <algorithm>

#include "system/win32/resources.hpp"
#include "system/win32/text.hpp"

namespace nib::win32 {

namespace {

// Functions of newer Windows versions, looked up once; null where they do not exist.
struct DpiFunctions {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;

    // A null user32 leaves all three pointers null, and every caller then takes its older path.
    DpiFunctions() {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32) return;
        load(user32, "GetDpiForWindow", getDpiForWindow);
        load(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
        load(user32, "GetSystemMetricsForDpi", getSystemMetricsForDpi);
    }

    template <class F>
    static void load(HMODULE module, const char* name, F& out) {
        // GetProcAddress gives null for a name this Windows lacks, which marks that function as
        // absent.
        out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

const DpiFunctions& dpiFunctions() {
    static const DpiFunctions functions;
    return functions;
}

UINT systemDpi() {
    const WindowDC screen(nullptr);
    // A screen DC that cannot be had, or reports no DPI, gives kBaseDpi, so callers never scale by
    // zero.
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

// "&Ok" is drawn as "Ok" with the O underlined; "&&" is one "&".
std::wstring withoutAccessKeys(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone '&' at the very end has no following character and is kept as it is.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

// 1440 twips make an inch: 720 twips at 144 DPI give 72 pixels. MulDiv rounds and cannot overflow
// in the intermediate product.
int twipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

// At twice kBaseDpi, 10 pixels become 20.
int scalePixels(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kBaseDpi); }

UINT windowDpi(HWND window) {
    if (window && dpiFunctions().getDpiForWindow) {
        // GetDpiForWindow gives 0 for an invalid window; the system DPI is used then.
        const UINT dpi = dpiFunctions().getDpiForWindow(window);
        if (dpi > 0) return dpi;
    }
    return systemDpi();
}

// Eight points at 96 DPI: 8 × 96 / 72 = 10.67, which MulDiv rounds to 11 pixels.
int dialogFontHeight(UINT dpi) { return MulDiv(8, static_cast<int>(dpi), 72); }

GdiObject<HFONT> makeDialogFont(UINT dpi, int smaller) {
    LOGFONTW font{};
    // The negative height asks for the character height rather than the cell height. `smaller` is
    // never allowed to take it below 6 pixels.
    font.lfHeight = -std::max(dialogFontHeight(dpi) - smaller, 6);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    for (const wchar_t* face : {L"Microsoft Sans Serif", L"MS Sans Serif", L"Tahoma"}) {
        wcscpy_s(font.lfFaceName, face);
        GdiObject<HFONT> made(CreateFontIndirectW(&font));
        const WindowDC screen(nullptr);
        const Selection selected(screen.get(), made.get());
        wchar_t chosen[LF_FACESIZE] = L"";
        GetTextFaceW(screen.get(), LF_FACESIZE, chosen);
        // The font mapper substitutes faces it lacks, so a font is kept only when the screen DC
        // reports the requested face. Otherwise the next face is tried.
        if (_wcsicmp(chosen, face) == 0) return made;
    }
    // No face matched; the font is made from the last face tried and left to the mapper.
    return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

SIZE windowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    RECT rect{0, 0, clientWidth, clientHeight};
    if (dpiFunctions().adjustWindowRectExForDpi) {
        // FALSE: the windows these sizes are for have no menu bar.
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
    // One extra character for the terminating null GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // The text is cut to what was really copied, which may be less than the length reported
    // before.
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return narrow(text);
}

void setWindowText(HWND window, std::string_view text) { SetWindowTextW(window, widen(text).c_str()); }

bool updateWindowText(HWND window, std::string_view text) {
    // An equal text is left alone, so the control sends no change notification and its caret stays
    // where it was.
    if (windowText(window) == text) return false;
    setWindowText(window, text);
    return true;
}

void caretToEnd(HWND edit) {
    const int length = GetWindowTextLengthW(edit);
    // Start and end of the selection both at the length put the caret after the last character;
    // EM_SCROLLCARET then scrolls it into view.
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

SIZE textExtent(HWND window, HFONT font, std::string_view text) {
    const WindowDC dc(window);
    if (!dc) return SIZE{0, 0};
    const Selection selected(dc.get(), font);
    std::wstring shown = withoutAccessKeys(widen(text));
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT only measures. The '&' marks were removed above, and DT_NOPREFIX keeps a literal
    // '&' from being taken as one again.
    DrawTextW(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

ProgramIcon::ProgramIcon(int sizeMetric, UINT dpi)
    : icon_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_NIBBLERS), IMAGE_ICON,
                                          systemMetric(sizeMetric, dpi), systemMetric(sizeMetric, dpi),
                                          LR_DEFAULTCOLOR))) {}

ProgramIcon::~ProgramIcon() {
    if (icon_) DestroyIcon(icon_);
}

const wchar_t* registerDialogClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A class already registered under this name is reused, so repeated openings register it only
    // once.
    if (GetClassInfoExW(instance, name, &existing)) return name;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    // DLGWINDOWEXTRA reserves the extra bytes the system dialog code keeps in a dialog window.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A system colour index plus one is the documented way to give a class a system colour as its
    // background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
}

HiddenOwner::HiddenOwner()
    : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr)) {}

HiddenOwner::~HiddenOwner() {
    if (window_) DestroyWindow(window_);
}

void runModal(HWND dialog, HWND owner, const std::function<bool(const MSG&)>& preview,
              const std::function<bool()>& finished) {
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    // The owner is only re-enabled afterwards when it was enabled before, so a nested modal loop
    // does not enable an owner another loop disabled.
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);

    MSG msg{};
    bool quit = false;
    while (!finished()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 on WM_QUIT; the loop ends and the quit is posted again after
        // cleanup, so the outer loop still sees it.
        if (got == 0) {
            quit = true;
            break;
        }
        if (got < 0) break;
        const bool keyForDialog = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
                                  (msg.hwnd == dialog || IsChild(dialog, msg.hwnd));
        if (keyForDialog && preview && preview(msg)) continue;
        if (IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
}

void moveToSuggestedRect(HWND window, LPARAM suggestedRect) {
    // The LPARAM must point to a RECT in screen coordinates; the window takes its position and
    // size, keeping its Z order and activation.
    const auto* r = reinterpret_cast<const RECT*>(suggestedRect);
    SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace nib::win32
