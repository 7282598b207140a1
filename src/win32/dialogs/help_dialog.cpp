// frmHelp: the help text, the about text with its two links, and Close.
#include "win32/dialogs/help_dialog.hpp"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "dialogs/help_text.hpp"
#include "win32/dialogs/dialog_support.hpp"
#include "win32/resources.hpp"
#include "win32/text.hpp"

namespace nib::win32 {

namespace {

using I = DialogItem;

// Places in pixels at 96 dots per inch.
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 324;
constexpr RECT kHelpPlace{0, 0, 417, 222};
constexpr RECT kAboutPlace{0, 224, 257, 321};
constexpr RECT kHomepagePlace{64, 290, 137, 303};
constexpr RECT kClosePlace{336, 296, 417, 321};

// A fixed single border with the close box (and the icon in the title bar).
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

RECT scaled(const RECT& r, UINT dpi) {
    return RECT{scalePixels(r.left, dpi), scalePixels(r.top, dpi), scalePixels(r.right, dpi),
                scalePixels(r.bottom, dpi)};
}

// The link pointer drawn for the program; the system's hand where the program has none.
HCURSOR linkCursor() {
    static const HCURSOR cursor = [] {
        const HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_LINK_HAND));
        return own ? own : LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND
    }();
    return cursor;
}

void openLink(HWND owner, DialogItem link) {
    // The folder the handler starts in: the root of the Windows drive ("c:\" on most systems).
    wchar_t windows[MAX_PATH] = L"";
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = length >= 3 ? std::wstring(windows, 3) : std::wstring(L"c:\\");
    // The address is the one the link shows. A link the system cannot open fails silently.
    ShellExecuteW(owner, nullptr, widen(captionText(link)).c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
}

// The system's answer to a message of a subclassed control.
LRESULT system(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The help text keeps the reader's place when Tab comes back to it: no "select all" on focus.
LRESULT CALLBACK helpTextProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR guard) {
    return reinterpret_cast<CallbackGuard*>(guard)->handle(hwnd, message, wParam, lParam, [&]() -> LRESULT {
        if (message == WM_GETDLGCODE)
            return system(hwnd, message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
        if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, helpTextProcedure, 0);
        return system(hwnd, message, wParam, lParam);
    });
}

// The about box never scrolls: the links stand on its lines "Homepage:" and "Contact:", and
// must stay there. Its text can still be selected.
LRESULT CALLBACK aboutProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR guard) {
    const auto fallback = [&] { return system(hwnd, message, wParam, lParam); };
    return reinterpret_cast<CallbackGuard*>(guard)->handle(hwnd, message, wParam, lParam, [&]() -> LRESULT {
        switch (message) {
        case WM_MOUSEWHEEL:
        case WM_VSCROLL:
        case WM_HSCROLL:
            return 0;
        case WM_GETDLGCODE:
            return fallback() & ~static_cast<LRESULT>(DLGC_HASSETSEL);
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, aboutProcedure, 0);
            return fallback();
        default:
            break;
        }
        const LRESULT result = fallback();
        // Whatever moved the text (the caret at its end, a drag below the box), it goes back.
        const auto first = SendMessageW(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
        if (first > 0) SendMessageW(hwnd, EM_LINESCROLL, 0, -first);
        return result;
    });
}

class HelpDialog : public DialogWindow {
public:
    explicit HelpDialog(UINT forcedDpi) : DialogWindow(L"NibblersHelpDialog", forcedDpi) {}
    ~HelpDialog() override { destroy(); }
    HelpDialog(const HelpDialog&) = delete;
    HelpDialog& operator=(const HelpDialog&) = delete;

    void run(HWND owner) {
        if (!create(I::helpWindow, kDialogStyle, kDialogExStyle, owner)) return;
        // The settings dialog's icon.
        if (owner) {
            SendMessageW(hwnd_, WM_SETICON, ICON_BIG, SendMessageW(owner, WM_GETICON, ICON_BIG, 0));
            SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, SendMessageW(owner, WM_GETICON, ICON_SMALL, 0));
        }
        createControls();
        layout(forcedDpi_ ? forcedDpi_ : windowDpi(owner ? owner : hwnd_));
        centre(owner, false);
        const HWND help = item(I::helpTextBox);
        SetFocus(help);
        SendMessageW(help, EM_SETSEL, 0, 0);  // shown from its top, nothing selected
        runModal(owner, [this](const MSG& msg) {
            if (msg.message != WM_KEYDOWN || !helpClosesOnKey(keyFromVirtualKey(msg.wParam))) return false;
            done_ = true;
            return true;
        });
    }

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == controlId(I::close) && HIWORD(wParam) == BN_CLICKED) done_ = true;
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Read-only text boxes keep the look of text boxes; the links are blue.
            const HDC dc = reinterpret_cast<HDC>(wParam);
            const auto control = itemOf(reinterpret_cast<HWND>(lParam));
            if (control && *control != I::close) {
                const bool link = caption(*control).kind == ItemKind::link;
                SetTextColor(dc, link ? kLinkColor : GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        }
        default:
            break;
        }
        handled = false;
        return 0;
    }

    HWND createChild(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, DialogItem id) {
        return CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                               0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(id))),
                               GetModuleHandleW(nullptr), nullptr);
    }

    // In tab order. The links come before the about box they lie on: above it, and next in tab
    // order. The about box takes no tab stop: all of it is always in view.
    void createControls() {
        const DWORD multiLine = ES_MULTILINE | ES_READONLY | WS_GROUP;
        SetWindowSubclass(createChild(WS_EX_CLIENTEDGE, L"EDIT", widen(helpText(Platform::windows)),
                                      multiLine | WS_TABSTOP | WS_VSCROLL | ES_AUTOVSCROLL, I::helpTextBox),
                          helpTextProcedure, 0, reinterpret_cast<DWORD_PTR>(&guard()));
        const DWORD link = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
        for (const DialogItem id : {I::homepageLink, I::contactLink}) {
            SetWindowSubclass(createChild(0, L"EDIT", widen(captionText(id)), link, id), linkProcedure, 0,
                              reinterpret_cast<DWORD_PTR>(this));
        }
        SetWindowSubclass(createChild(WS_EX_CLIENTEDGE, L"EDIT", widen(aboutText()), multiLine, I::aboutBox),
                          aboutProcedure, 0, reinterpret_cast<DWORD_PTR>(&guard()));
        createChild(0, L"BUTTON", shownCaption(I::close), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, I::close);
    }

    // The table's places, scaled. The links stand on the about box's lines "Homepage:" and
    // "Contact:", right of those words, each as wide as its address; the about box grows (short
    // of Close) to hold them. A font can be larger for its scale than the table's (the system's
    // message font at 125 %, say): then the about box grows until it holds its seven lines and
    // its links, and the window with it, Close keeping its place at the bottom right.
    void layout(UINT dpi) override {
        font_ = makeDialogFont(dpi);
        linkFont_ = makeDialogFont(dpi, 0, true);
        for (const DialogItem id : {I::helpTextBox, I::aboutBox, I::close}) {
            SendMessageW(item(id), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        }
        for (const DialogItem id : {I::homepageLink, I::contactLink}) {
            SendMessageW(item(id), WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.get()), FALSE);
            SendMessageW(item(id), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        }

        const RECT close = scaled(kClosePlace, dpi);
        RECT about = scaled(kAboutPlace, dpi);
        place(I::aboutBox, about);
        const int lineHeight = textExtent(hwnd_, font_.get(), "Hg").cy;
        const int labels =
            std::max(textExtent(hwnd_, font_.get(), "Homepage:").cx, textExtent(hwnd_, font_.get(), "Contact:").cx);
        const int linkLeft =
            std::max<int>(scalePixels(kHomepagePlace.left, dpi), about.left + scalePixels(10, dpi) + labels);
        const int homepageWidth = textExtent(hwnd_, linkFont_.get(), homepageText()).cx + scalePixels(2, dpi);
        const int contactWidth = textExtent(hwnd_, linkFont_.get(), contactText()).cx + scalePixels(2, dpi);
        const int neededRight = linkLeft + std::max(homepageWidth, contactWidth) + scalePixels(6, dpi);
        const int neededBottom = about.top + lineTop(6) + lineHeight + scalePixels(3, dpi);
        const int wider = std::max<int>(0, neededRight - (close.left - scalePixels(4, dpi)));
        const int taller = std::max<int>(0, neededBottom - about.bottom);

        about.right = std::max<int>(about.right, neededRight);
        about.bottom += taller;
        place(I::aboutBox, about);
        RECT help = scaled(kHelpPlace, dpi);
        help.right += wider;
        place(I::helpTextBox, help);
        place(I::close, RECT{close.left + wider, close.top + taller, close.right + wider, close.bottom + taller});
        const int inside = about.right - scalePixels(3, dpi);
        place(I::homepageLink, RECT{linkLeft, about.top + lineTop(5), std::min(linkLeft + homepageWidth, inside),
                                    about.top + lineTop(5) + lineHeight});
        place(I::contactLink, RECT{linkLeft, about.top + lineTop(6), std::min(linkLeft + contactWidth, inside),
                                   about.top + lineTop(6) + lineHeight});

        const SIZE size =
            windowSizeForClient(scalePixels(kClientWidth, dpi) + wider, scalePixels(kClientHeight, dpi) + taller,
                                kDialogStyle, kDialogExStyle, dpi);
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // Where line `line` (from 0) of the about text is drawn, from the about box's top edge.
    int lineTop(int line) const {
        const HWND about = item(I::aboutBox);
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

    void place(DialogItem id, const RECT& r) {
        SetWindowPos(item(id), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // A link opens with a click, or with Enter or Space while it has the focus.
    static LRESULT CALLBACK linkProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data) {
        const auto fallback = [&] { return system(hwnd, message, wParam, lParam); };
        auto* dialog = reinterpret_cast<HelpDialog*>(data);
        return dialog->guard().handle(hwnd, message, wParam, lParam, [&]() -> LRESULT {
            const auto link = dialog->itemOf(hwnd);
            switch (message) {
            case WM_SETCURSOR:
                SetCursor(linkCursor());
                return TRUE;
            case WM_GETDLGCODE: {
                // Enter reaches the link instead of the dialog manager.
                const auto* key = reinterpret_cast<const MSG*>(lParam);
                const bool enter = key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
                return fallback() | (enter ? DLGC_WANTMESSAGE : 0);
            }
            case WM_KEYDOWN:
                if (link && linkOpensOnKey(keyFromVirtualKey(wParam))) {
                    openLink(dialog->hwnd_, *link);
                    return 0;
                }
                break;
            case WM_CHAR: {
                char32_t character = 0;
                if (linkOpensOnKey(keyFromCharacter(wParam, character))) return 0;  // opened on the key
                break;
            }
            case WM_LBUTTONUP: {
                const LRESULT result = fallback();
                const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                RECT client{};
                GetClientRect(hwnd, &client);
                if (link && PtInRect(&client, point)) openLink(dialog->hwnd_, *link);
                return result;
            }
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, linkProcedure, 0);
                break;
            default:
                break;
            }
            return fallback();
        });
    }

    GdiObject<HFONT> font_;
    GdiObject<HFONT> linkFont_;
};

}  // namespace

void showHelpDialog(HWND owner, unsigned dpi) {
    HelpDialog dialog(dpi);
    dialog.run(owner);
}

}  // namespace nib::win32
