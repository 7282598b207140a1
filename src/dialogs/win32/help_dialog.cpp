// frmHelp: the help text, the about text with its two link boxes, and Close.
#include "dialogs/win32/help_dialog.hpp"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "system/win32/resources.hpp"
#include "dialogs/help_text.hpp"
#include "dialogs/win32/dialog_support.hpp"
#include "system/win32/text.hpp"

namespace nib::win32 {

namespace {

enum ControlId : int {
    idClose = IDCANCEL,  // Close, the close box and Escape all end the dialog
    idHelpText = 200,
    idHomepage,
    idEmail,
    idAbout,
};

// Places in pixels at 96 dots per inch.
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 324;
constexpr RECT kHelpPlace{0, 0, 417, 222};
constexpr RECT kAboutPlace{0, 224, 257, 321};
constexpr RECT kHomepagePlace{64, 290, 137, 303};
constexpr RECT kEmailPlace{64, 304, 225, 317};
constexpr RECT kClosePlace{336, 296, 417, 321};

// A fixed single border with the close box (and the icon in the title bar).
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

RECT scaled(const RECT& r, UINT dpi) {
    return RECT{scalePixels(r.left, dpi), scalePixels(r.top, dpi), scalePixels(r.right, dpi), scalePixels(r.bottom, dpi)};
}

// The link pointer drawn for the program; the system's hand where the program has none.
HCURSOR linkCursor() {
    static const HCURSOR cursor = [] {
        const HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_LINK_HAND));
        return own ? own : LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND
    }();
    return cursor;
}

void openLink(HWND owner, std::string_view target) {
    // The folder the handler starts in: the root of the Windows drive ("c:\" on most systems).
    wchar_t windows[MAX_PATH] = L"";
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = length >= 3 ? std::wstring(windows, 3) : std::wstring(L"c:\\");
    // A link the system cannot open fails silently.
    ShellExecuteW(owner, nullptr, widen(target).c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
}

class HelpDialog {
public:
    explicit HelpDialog(UINT forcedDpi) : forcedDpi_(forcedDpi) {}
    ~HelpDialog() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    HelpDialog(const HelpDialog&) = delete;
    HelpDialog& operator=(const HelpDialog&) = delete;

    void run(HWND owner) {
        const wchar_t* className = registerDialogClass(L"NibblersHelpDialog", dialogProcedure<HelpDialog>);
        hwnd_ = CreateWindowExW(kDialogExStyle, className, widen(kHelpCaption).c_str(), kDialogStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, 100, 100, owner, nullptr, GetModuleHandleW(nullptr), this);
        if (!hwnd_) return;
        // The settings dialog's icon.
        if (owner) {
            SendMessageW(hwnd_, WM_SETICON, ICON_BIG, SendMessageW(owner, WM_GETICON, ICON_BIG, 0));
            SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, SendMessageW(owner, WM_GETICON, ICON_SMALL, 0));
        }
        createControls();
        layout(forcedDpi_ ? forcedDpi_ : windowDpi(owner ? owner : hwnd_));
        centreOnScreen(owner);
        const HWND help = GetDlgItem(hwnd_, idHelpText);
        SetFocus(help);
        SendMessageW(help, EM_SETSEL, 0, 0);  // shown from its top, nothing selected
        runModal(
            hwnd_, owner,
            [this](const MSG& msg) {
                if (msg.message != WM_KEYDOWN || !helpClosesOnKey(static_cast<int>(msg.wParam))) return false;
                done_ = true;
                return true;
            },
            [this] { return done_; });
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
        handled = true;
        switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == idClose && HIWORD(wParam) == BN_CLICKED) done_ = true;
            // Enter in a link box opens it, as a click does.
            if (LOWORD(wParam) == IDOK) {
                const int focused = GetDlgCtrlID(GetFocus());
                if (focused == idHomepage) openLink(hwnd, homepageTarget());
                if (focused == idEmail) openLink(hwnd, emailTarget());
            }
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Read-only text boxes keep the look of text boxes; the links are blue.
            const HDC dc = reinterpret_cast<HDC>(wParam);
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            if (id == idHelpText || id == idAbout || id == idHomepage || id == idEmail) {
                SetTextColor(dc, id == idHomepage || id == idEmail ? kLinkColor : GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        }
        case WM_DPICHANGED:
            if (!forcedDpi_) {
                layout(HIWORD(wParam));
                moveToSuggestedRect(hwnd, lParam);
            }
            return 0;
        default:
            break;
        }
        handled = false;
        return 0;
    }

private:
    HWND item(int id) const { return GetDlgItem(hwnd_, id); }

    HWND create(DWORD exStyle, const wchar_t* className, std::string_view text, DWORD style, int id) {
        return CreateWindowExW(exStyle, className, widen(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0,
                               0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
    }

    // The link boxes come before the about box they lie on: above it, and next in tab order.
    void createControls() {
        const DWORD multiLine = ES_MULTILINE | ES_READONLY | WS_TABSTOP | WS_GROUP;
        create(WS_EX_CLIENTEDGE, L"EDIT", helpText(), multiLine | WS_VSCROLL | ES_AUTOVSCROLL, idHelpText);
        const DWORD link = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
        SetWindowSubclass(create(0, L"EDIT", homepageText(), link, idHomepage), linkProcedure, 0,
                          reinterpret_cast<DWORD_PTR>(this));
        SetWindowSubclass(create(0, L"EDIT", emailText(), link, idEmail), linkProcedure, 0,
                          reinterpret_cast<DWORD_PTR>(this));
        create(WS_EX_CLIENTEDGE, L"EDIT", aboutText(), multiLine, idAbout);
        create(0, L"BUTTON", "&Close", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, idClose);
    }

    // The table's places, scaled. The links stand on the about box's lines "Homepage:" and
    // "E-mail:", right of those words, each as wide as its address; the about box grows (short
    // of Close) to hold them. Where the font is too big for that, or for the about box's seven
    // lines, it shrinks.
    void layout(UINT dpi) {
        place(idHelpText, scaled(kHelpPlace, dpi));
        place(idClose, scaled(kClosePlace, dpi));
        const RECT close = scaled(kClosePlace, dpi);
        const int widest = close.left - scalePixels(4, dpi);
        for (int smaller = 0;; ++smaller) {
            font_ = makeDialogFont(dpi, smaller);
            for (const int id : {idHelpText, idHomepage, idEmail, idAbout, idClose}) {
                SendMessageW(item(id), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            }
            for (const int id : {idHomepage, idEmail}) {
                SendMessageW(item(id), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
            }
            if (placeAbout(dpi, widest) || dialogFontHeight(dpi) - smaller <= 6) break;
        }
        const SIZE size = windowSizeForClient(scalePixels(kClientWidth, dpi), scalePixels(kClientHeight, dpi), kDialogStyle,
                                              kDialogExStyle, dpi);
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // Places the about box and its links; false when something does not fit.
    bool placeAbout(UINT dpi, int widest) {
        RECT about = scaled(kAboutPlace, dpi);
        const int lineHeight = textExtent(hwnd_, font_.get(), "Hg").cy;
        const int labels = std::max(textExtent(hwnd_, font_.get(), "Homepage:").cx, textExtent(hwnd_, font_.get(), "E-mail:").cx);
        const int linkLeft = std::max<int>(scalePixels(kHomepagePlace.left, dpi), about.left + scalePixels(10, dpi) + labels);
        const int homepageWidth = textExtent(hwnd_, font_.get(), homepageText()).cx + scalePixels(2, dpi);
        const int emailWidth = textExtent(hwnd_, font_.get(), emailText()).cx + scalePixels(2, dpi);
        const int needed = linkLeft + std::max(homepageWidth, emailWidth) + scalePixels(6, dpi);
        about.right = std::min<int>(std::max<int>(about.right, needed), widest);
        place(idAbout, about);

        const int inside = about.right - scalePixels(3, dpi);
        const RECT homepage{linkLeft, about.top + lineTop(5), std::min(linkLeft + homepageWidth, inside),
                            about.top + lineTop(5) + lineHeight};
        const RECT email{linkLeft, about.top + lineTop(6), std::min(linkLeft + emailWidth, inside),
                         about.top + lineTop(6) + lineHeight};
        place(idHomepage, homepage);
        place(idEmail, email);
        const int aboutInside = about.bottom - scalePixels(2, dpi);
        return needed <= widest && email.bottom <= aboutInside;
    }

    // Where line `line` (from 0) of the about text is drawn, from the about box's top edge.
    int lineTop(int line) const {
        const HWND about = item(idAbout);
        const auto first = SendMessageW(about, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        const LRESULT position = SendMessageW(about, EM_POSFROMCHAR, static_cast<WPARAM>(first), 0);
        POINT point{0, static_cast<short>(HIWORD(position))};
        MapWindowPoints(about, hwnd_, &point, 1);
        RECT aboutRect{};
        GetWindowRect(about, &aboutRect);
        POINT origin{aboutRect.left, aboutRect.top};
        ScreenToClient(hwnd_, &origin);
        return point.y - origin.y;
    }

    void place(int id, const RECT& r) {
        SetWindowPos(item(id), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void centreOnScreen(HWND owner) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
        RECT window{};
        GetWindowRect(hwnd_, &window);
        const int width = window.right - window.left;
        const int height = window.bottom - window.top;
        const RECT& screen = monitor.rcMonitor;
        SetWindowPos(hwnd_, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                     screen.top + (screen.bottom - screen.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    static LRESULT CALLBACK linkProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        auto* dialog = reinterpret_cast<HelpDialog*>(data);
        switch (message) {
        case WM_SETCURSOR:
            SetCursor(linkCursor());
            return TRUE;
        case WM_LBUTTONUP: {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT client{};
            GetClientRect(hwnd, &client);
            if (PtInRect(&client, point)) {
                openLink(dialog->hwnd_, GetDlgCtrlID(hwnd) == idEmail ? emailTarget() : homepageTarget());
            }
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, linkProcedure, 0);
            break;
        default:
            break;
        }
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }

    UINT forcedDpi_;
    HWND hwnd_ = nullptr;
    bool done_ = false;
    GdiObject<HFONT> font_;
};

}  // namespace

void showHelpDialog(HWND owner, unsigned dpi) {
    HelpDialog dialog(dpi);
    dialog.run(owner);
}

}  // namespace nib::win32
