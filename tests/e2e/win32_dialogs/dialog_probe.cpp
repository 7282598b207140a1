// nibblers-dialog-probe: opens the settings dialog of nibblers.scr, filled with the largest value
// of every number box, at the system's scale (or one forced with --dpi) on whatever screen it
// runs, and checks what a user would see: every control inside the window, every caption and
// every largest value wholly visible, labels on the line of their box's text, the boxes beside
// buttons alike, the system's message font at the dialog's scale, and no two controls on top of
// each other (only group boxes and the about box hold others). Then it opens the help dialog and
// checks that the same way.
//
//   nibblers-dialog-probe --check [--dpi N]   checks both dialogs, prints each fault, exits 1 on any
//   nibblers-dialog-probe --show [--help]     shows the settings dialog (with the help dialog over
//                                             it) until it is closed, for pictures
//   nibblers-dialog-probe --read              prints what the open settings dialog shows (of any
//                                             process, nibblers.scr's too), one control a line
//   nibblers-dialog-probe --read-help         prints the state of the open help dialog
//   nibblers-dialog-probe --click <caption>   clicks that button of the open settings dialog
//   nibblers-dialog-probe --where <caption>   prints "x y", the screen point at the middle of that
//                                             control of the open settings or help dialog
//   nibblers-dialog-probe --read-message <title>  prints the text of the open message box
//   nibblers-dialog-probe --read-window <title>   prints every visible control of the open windows
//                                             whose titles begin so (the setup's pages), one a line:
//                                             "Class[ disabled][ checked]: text", text as UTF-8
//   nibblers-dialog-probe --record <file> <address>  adds the address as a line to the file: the
//                                             tests let Wine open web links with this
//   nibblers-dialog-probe --owner <nibblers.scr>
//       opens a window, starts "nibblers.scr /c:<its handle>" and checks that the dialog is
//       owned by it, centred on it, and keeps it disabled until the dialog closes (Escape); then
//       the same with plain "/c": an owner that is never shown (so no task bar button), and the
//       dialog centred on the work area
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/captions.hpp"
#include "dialogs/settings_form.hpp"
#include "win32/dialogs/dialog_support.hpp"
#include "win32/dialogs/settings_dialog.hpp"
#include "settings/settings.hpp"
#include "win32/text.hpp"

namespace {

using nib::DialogItem;
using nib::ItemKind;

struct Options {
    unsigned dpi = 0;
    bool check = false;
    bool show = false;
    bool help = false;
    bool read = false;
    bool readHelp = false;
    std::wstring click;
    std::wstring where;
    std::wstring message;
    std::wstring window;
    std::wstring ownerTest;
    std::wstring recordFile;
    std::wstring recordText;
};

struct Control {
    HWND hwnd;
    std::wstring className;
    std::wstring text;
    LONG_PTR style;
    RECT rect;  // in the dialog's client area
};

int faults = 0;
Options options;
int stage = 0;

std::string narrowText(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

void fault(const char* dialog, const Control& control, const std::string& what) {
    std::printf("FAULT %s: %s \"%s\" at (%ld,%ld)-(%ld,%ld): %s\n", dialog, narrowText(control.className).c_str(),
                narrowText(control.text).c_str(), control.rect.left, control.rect.top, control.rect.right,
                control.rect.bottom, what.c_str());
    ++faults;
}

void fault(const char* dialog, const std::string& what) {
    std::printf("FAULT %s: %s\n", dialog, what.c_str());
    ++faults;
}

std::wstring textOf(HWND window) {
    // WM_GETTEXT, not GetWindowText: only the message reads a control of another process.
    const auto length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

RECT rectIn(HWND dialog, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

Control controlOf(HWND dialog, HWND child) {
    Control c{child, std::wstring(64, L'\0'), textOf(child), GetWindowLongPtrW(child, GWL_STYLE),
              rectIn(dialog, child)};
    c.className.resize(static_cast<std::size_t>(GetClassNameW(child, c.className.data(), 64)));
    return c;
}

std::vector<Control> controlsOf(HWND dialog) {
    std::vector<Control> out;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) out.push_back(controlOf(dialog, child));
    }
    return out;
}

bool isClass(const Control& c, const wchar_t* name) { return _wcsicmp(c.className.c_str(), name) == 0; }
LONG_PTR buttonType(const Control& c) { return c.style & BS_TYPEMASK; }
bool isGroupBox(const Control& c) { return isClass(c, L"Button") && buttonType(c) == BS_GROUPBOX; }
bool isMultiLineEdit(const Control& c) { return isClass(c, L"Edit") && (c.style & ES_MULTILINE); }
bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The size a text takes in the control's own font, as the control draws it.
SIZE textSize(HWND control, const std::wstring& text, bool accessKeys) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | (accessKeys ? 0u : static_cast<UINT>(DT_NOPREFIX)));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}
SIZE textSize(const Control& c, bool accessKeys) { return textSize(c.hwnd, c.text, accessKeys); }

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

// Where the first line of an edit control's text is drawn, in the dialog's client area.
int textTopOf(HWND dialog, HWND edit) {
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    POINT top{0, format.top};
    MapWindowPoints(edit, dialog, &top, 1);
    return top.y;
}

LOGFONTW fontOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// What every dialog is checked for.
void checkControls(const char* name, HWND dialog, UINT dpi) {
    RECT client{};
    GetClientRect(dialog, &client);
    const std::vector<Control> controls = controlsOf(dialog);
    if (controls.empty()) {
        fault(name, "no controls");
        return;
    }
    for (const Control& c : controls) {
        const int width = c.rect.right - c.rect.left;
        const int height = c.rect.bottom - c.rect.top;
        if (!contains(client, c.rect)) fault(name, c, "not wholly inside the window");
        if (width <= 0 || height <= 0) fault(name, c, "has no size");

        if (isClass(c, L"Static") && !c.text.empty()) {
            const SIZE need = textSize(c, true);
            if (need.cx > width || need.cy > height) {
                fault(name, c, "caption needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy));
            }
        } else if (isClass(c, L"Button")) {
            const SIZE need = textSize(c, true);
            int needWidth = need.cx;
            int needHeight = need.cy;
            switch (buttonType(c)) {
            case BS_GROUPBOX:
                needWidth += scaled(16, dpi);
                break;
            case BS_AUTOCHECKBOX:
            case BS_CHECKBOX:
            case BS_AUTORADIOBUTTON:
            case BS_RADIOBUTTON:
                needWidth += nib::win32::systemMetric(SM_CXMENUCHECK, dpi) + scaled(4, dpi);
                break;
            default:
                needWidth += scaled(6, dpi);
                needHeight += scaled(2, dpi);
                break;
            }
            if (needWidth > width || needHeight > height) {
                fault(name, c, "caption needs " + std::to_string(needWidth) + "x" + std::to_string(needHeight));
            }
        } else if (isClass(c, L"Edit")) {
            RECT inner{};
            GetClientRect(c.hwnd, &inner);
            const SIZE line = textSize(c.hwnd, L"Hg", false);
            const bool multiLine = (c.style & ES_MULTILINE) != 0;
            if (!multiLine && line.cy > inner.bottom)
                fault(name, c, "a line of text is " + std::to_string(line.cy) + " high");
            // A box that cannot scroll must show all of its text: the links and the about box.
            const bool bordered = (GetWindowLongPtrW(c.hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
            if (!multiLine && (c.style & ES_READONLY) && !bordered && textSize(c, false).cx > inner.right) {
                fault(name, c, "text needs " + std::to_string(textSize(c, false).cx) + " pixels");
            }
            if (multiLine && !(c.style & WS_VSCROLL) && !c.text.empty()) {
                const LRESULT last = SendMessageW(c.hwnd, EM_POSFROMCHAR, c.text.size() - 1, 0);
                const int lastLineBottom = static_cast<short>(HIWORD(last)) + line.cy;
                if (last == -1 || lastLineBottom > inner.bottom) {
                    fault(name, c, "its last line ends at " + std::to_string(lastLineBottom) + ", below its inside");
                }
            }
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls[i];
            const Control& b = controls[j];
            RECT common{};
            if (!IntersectRect(&common, &a.rect, &b.rect)) continue;
            const bool aHoldsB = (isGroupBox(a) || isMultiLineEdit(a)) && contains(a.rect, b.rect);
            const bool bHoldsA = (isGroupBox(b) || isMultiLineEdit(b)) && contains(b.rect, a.rect);
            if (!aHoldsB && !bHoldsA) fault(name, a, "overlaps \"" + narrowText(b.text) + "\"");
            // Inside a group box, nothing may cover its caption.
            const Control* box = aHoldsB && isGroupBox(a) ? &a : bHoldsA && isGroupBox(b) ? &b : nullptr;
            const Control* inside = box == &a ? &b : &a;
            if (box && inside->rect.top < box->rect.top + textSize(*box, true).cy) {
                fault(name, *inside, "covers the caption of \"" + narrowText(box->text) + "\"");
            }
        }
    }
    // The system's message font, grown with the scale.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        const LOGFONTW font = fontOf(controls.front().hwnd);
        if (_wcsicmp(font.lfFaceName, metrics.lfMessageFont.lfFaceName) != 0 ||
            std::abs(font.lfHeight) != std::abs(metrics.lfMessageFont.lfHeight)) {
            fault(name, "the font is " + narrowText(font.lfFaceName) + " " + std::to_string(font.lfHeight) +
                            ", the message font at this scale " + narrowText(metrics.lfMessageFont.lfFaceName) + " " +
                            std::to_string(metrics.lfMessageFont.lfHeight));
        }
    }
    std::printf("checked %s: %zu controls, client %ldx%ld at %u dpi\n", name, controls.size(), client.right,
                client.bottom, dpi);
}

HWND control(HWND dialog, DialogItem item) { return GetDlgItem(dialog, nib::win32::controlId(item)); }

// What only the settings dialog is checked for.
void checkSettings(HWND dialog) {
    const char* name = "settings";
    // Every number box shows its largest value whole.
    for (const nib::NumericFieldInfo& field : nib::numericFields()) {
        const HWND box = control(dialog, field.box);
        RECT format{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const std::wstring widest = std::to_wstring(field.maximum);
        const int need = textSize(box, widest, false).cx;
        if (need >= format.right - format.left) {
            fault(name, controlOf(dialog, box),
                  narrowText(widest) + " needs " + std::to_string(need) + " pixels, the box shows " +
                      std::to_string(format.right - format.left));
        }
    }
    // Labels stand on the line of their box's text.
    for (const nib::Caption& c : nib::captions()) {
        if (c.kind != ItemKind::label || nib::dialogOf(c.item) != DialogItem::settingsWindow) continue;
        const auto target = nib::labelTarget(c.item);
        if (!target) continue;
        const ItemKind kind = nib::caption(*target).kind;
        if (kind != ItemKind::numberBox && kind != ItemKind::pathBox) continue;
        const RECT label = rectIn(dialog, control(dialog, c.item));
        const RECT box = rectIn(dialog, control(dialog, *target));
        if (label.top >= box.bottom || label.bottom <= box.top) continue;  // above its box
        const int textTop = textTopOf(dialog, control(dialog, *target));
        if (std::abs(label.top - textTop) > 1) {
            fault(name, controlOf(dialog, control(dialog, c.item)),
                  "its text starts at " + std::to_string(label.top) + ", its box's at " + std::to_string(textTop));
        }
    }
    // The boxes beside buttons are alike: the same gap, and buttons as tall as their boxes.
    int firstGap = -1;
    for (const auto& [boxItem, buttonItem] : {std::pair{DialogItem::nibblerPathBox, DialogItem::nibblerPathBrowse},
                                              std::pair{DialogItem::imagePathBox, DialogItem::imageBrowse}}) {
        const RECT box = rectIn(dialog, control(dialog, boxItem));
        const RECT button = rectIn(dialog, control(dialog, buttonItem));
        const int gap = button.left - box.right;
        if (firstGap < 0) firstGap = gap;
        const Control shown = controlOf(dialog, control(dialog, buttonItem));
        if (std::abs(gap - firstGap) > 1)
            fault(name, shown,
                  "is " + std::to_string(gap) + " pixels from its box, the other " + std::to_string(firstGap));
        if (gap < 4) fault(name, shown, "nearly touches its box (" + std::to_string(gap) + " pixels)");
        if (button.top != box.top || button.bottom != box.bottom) fault(name, shown, "is not as tall as its box");
    }
}

void checkHelp(HWND dialog) {
    const char* name = "help";
    for (const DialogItem link : {DialogItem::homepageLink, DialogItem::contactLink}) {
        const HWND hwnd = control(dialog, link);
        if (!fontOf(hwnd).lfUnderline) fault(name, controlOf(dialog, hwnd), "a link that is not underlined");
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP))
            fault(name, controlOf(dialog, hwnd), "a link Tab cannot reach");
    }
}

UINT dpiOf(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    const auto forWindow = reinterpret_cast<ForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (options.dpi) return options.dpi;
    if (forWindow) return forWindow(window);
    const HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return static_cast<UINT>(dpi);
}

void clickHelp(HWND settings) {
    const HWND help = control(settings, DialogItem::help);
    if (!help) {
        fault("settings", "no help button");
        return;
    }
    PostMessageW(settings, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(help), BN_CLICKED), reinterpret_cast<LPARAM>(help));
}

// Runs inside the dialogs' own event loops.
void CALLBACK step(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND settings = FindWindowW(L"NibblersSettingsDialog", nullptr);
    const HWND help = FindWindowW(L"NibblersHelpDialog", nullptr);
    switch (stage) {
    case 0:
        if (!settings) return;
        if (options.check) {
            checkControls("settings", settings, dpiOf(settings));
            checkSettings(settings);
        }
        if (options.check || options.help) clickHelp(settings);
        stage = options.check || options.help ? 1 : 3;
        return;
    case 1:
        if (!help) return;
        if (options.check) {
            checkControls("help", help, dpiOf(help));
            checkHelp(help);
            PostMessageW(help, WM_CLOSE, 0, 0);
            stage = 2;
        } else {
            stage = 3;
        }
        return;
    case 2:
        if (help) return;
        PostMessageW(settings, WM_CLOSE, 0, 0);
        stage = 3;
        return;
    default:
        KillTimer(nullptr, timer);
        return;
    }
}

// One line per control, in tab order: class|text|state.
int readDialog() {
    const HWND dialog = FindWindowW(L"NibblersSettingsDialog", nullptr);
    if (!dialog) {
        std::fprintf(stderr, "no settings dialog is open\n");
        return 1;
    }
    for (const Control& c : controlsOf(dialog)) {
        std::string state;
        auto add = [&state](const std::string& word) { state += (state.empty() ? "" : " ") + word; };
        if (isClass(c, L"Button")) {
            const LONG_PTR type = buttonType(c);
            if (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON) {
                add(SendMessageW(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked");
            }
            if (type == BS_DEFPUSHBUTTON) add("default");
        } else if (isClass(c, L"Edit")) {
            if (c.style & ES_READONLY) add("read-only");
            if (c.style & ES_RIGHT) add("right-aligned");
        } else if (isClass(c, L"ComboBox")) {
            const auto count = static_cast<int>(SendMessageW(c.hwnd, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t entry[512] = L"";
                if (SendMessageW(c.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 512) {
                    SendMessageW(c.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
                }
                add("[" + narrowText(entry) + "]");
            }
            add("selected=" + std::to_string(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0)));
        } else if (isClass(c, L"Static") && c.text.empty()) {
            RECT screen{};
            GetWindowRect(c.hwnd, &screen);
            const HDC dc = GetDC(nullptr);
            const COLORREF color = GetPixel(dc, (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
            ReleaseDC(nullptr, dc);
            char hex[16];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
            add(std::string("colour=") + hex);
        }
        if (!IsWindowEnabled(c.hwnd)) add("disabled");
        std::printf("%s|%s|%s\n", narrowText(c.className).c_str(), narrowText(c.text).c_str(), state.c_str());
    }
    return 0;
}

// The help dialog's state: which control has the focus, and for each text box its selection and
// first visible line; for the links, whether they still stand on their lines of the about box.
int readHelp() {
    const HWND dialog = FindWindowW(L"NibblersHelpDialog", nullptr);
    if (!dialog) {
        std::fprintf(stderr, "no help dialog is open\n");
        return 1;
    }
    // The focus of another process's window: through its thread's input state.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
    const int focusId = gui.hwndFocus ? GetDlgCtrlID(gui.hwndFocus) : 0;
    const auto focused = nib::win32::itemOfControl(DialogItem::helpWindow, focusId);
    const char* focus = "none";
    if (focused) {
        switch (*focused) {
        case DialogItem::helpTextBox:
            focus = "help";
            break;
        case DialogItem::homepageLink:
            focus = "homepage";
            break;
        case DialogItem::contactLink:
            focus = "contact";
            break;
        case DialogItem::aboutBox:
            focus = "about";
            break;
        case DialogItem::close:
            focus = "close";
            break;
        default:
            focus = "other";
            break;
        }
    }
    std::printf("focus=%s\n", focus);
    for (const auto& [item, label] :
         {std::pair{DialogItem::helpTextBox, "help"}, std::pair{DialogItem::aboutBox, "about"}}) {
        const HWND box = control(dialog, item);
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        std::printf("%s: selection=%lu-%lu first-line=%ld\n", label, start, end,
                    static_cast<long>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0)));
    }
    const HWND about = control(dialog, DialogItem::aboutBox);
    for (const auto& [item, line] : {std::pair{DialogItem::homepageLink, 5}, std::pair{DialogItem::contactLink, 6}}) {
        const auto first = SendMessageW(about, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        const LRESULT position = SendMessageW(about, EM_POSFROMCHAR, static_cast<WPARAM>(first), 0);
        POINT lineTop{0, position == -1 ? -10000 : static_cast<short>(HIWORD(position))};
        MapWindowPoints(about, dialog, &lineTop, 1);
        const RECT link = rectIn(dialog, control(dialog, item));
        std::printf("%s: %s\n", narrowText(textOf(control(dialog, item))).c_str(),
                    std::abs(link.top - lineTop.y) <= 1 ? "on its line" : "off its line");
    }
    return 0;
}

std::wstring wide(const char* text) {
    std::wstring out;
    for (; *text; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

HWND findControl(const std::wstring& caption) {
    for (const wchar_t* className : {L"NibblersSettingsDialog", L"NibblersHelpDialog"}) {
        const HWND dialog = FindWindowW(className, nullptr);
        if (!dialog) continue;
        for (const Control& c : controlsOf(dialog)) {
            if (c.text == caption) return c.hwnd;
        }
    }
    return nullptr;
}

int clickButton(const std::wstring& caption) {
    const HWND button = findControl(caption);
    if (!button) {
        std::fprintf(stderr, "no button \"%s\"\n", narrowText(caption).c_str());
        return 1;
    }
    // Posted: the click may open a modal dialog, which would hold a sent message.
    PostMessageW(button, BM_CLICK, 0, 0);
    return 0;
}

int where(const std::wstring& caption) {
    const HWND found = findControl(caption);
    if (!found) {
        std::fprintf(stderr, "no control \"%s\"\n", narrowText(caption).c_str());
        return 1;
    }
    RECT r{};
    GetWindowRect(found, &r);
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
}

int readMessage(const std::wstring& title) {
    const HWND box = FindWindowW(L"#32770", title.c_str());
    if (!box) {
        std::fprintf(stderr, "no message box \"%s\"\n", narrowText(title).c_str());
        return 1;
    }
    std::wstring longest;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = textOf(child);
        if (text.size() > longest.size()) longest = text;
    }
    std::printf("%s\n", nib::win32::narrow(longest).c_str());
    return 0;
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    if (!IsWindowVisible(control)) return TRUE;
    std::wstring className(64, L'\0');
    className.resize(static_cast<std::size_t>(GetClassNameW(control, className.data(), 64)));
    std::string text = nib::win32::narrow(textOf(control));
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const bool checked = className == L"Button" && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("%s%s%s: %s\n", narrowText(className).c_str(), IsWindowEnabled(control) ? "" : " disabled",
                checked ? " checked" : "", text.c_str());
    return TRUE;
}

BOOL CALLBACK printWindowIfTitled(HWND window, LPARAM title) {
    const std::wstring& prefix = *reinterpret_cast<const std::wstring*>(title);
    if (IsWindowVisible(window) && textOf(window).rfind(prefix, 0) == 0) {
        std::printf("window: %s\n", nib::win32::narrow(textOf(window)).c_str());
        EnumChildWindows(window, printControl, 0);
    }
    return TRUE;
}

int readWindows(const std::wstring& title) {
    EnumWindows(printWindowIfTitled, reinterpret_cast<LPARAM>(&title));
    return 0;
}

// Handles this process's window messages for a while: the program under test sends messages
// to the owner window that lives here (enabling it, activating it) and waits for the answers.
void pumpMessages(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    for (DWORD now = GetTickCount(); now < end; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

// Waits up to `seconds` for the settings dialog of another process to be shown.
HWND waitForDialog(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        const HWND dialog = FindWindowW(L"NibblersSettingsDialog", nullptr);
        if (dialog && IsWindowVisible(dialog)) {
            pumpMessages(300);  // let it settle into its event loop
            return dialog;
        }
        pumpMessages(100);
    }
    return nullptr;
}

bool runConfigure(const std::wstring& scr, const std::wstring& arguments, PROCESS_INFORMATION& process) {
    std::wstring commandLine = L"\"" + scr + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process) != 0;
}

int expectFault(bool ok, const std::string& what) {
    if (ok) return 0;
    std::printf("FAULT %s\n", what.c_str());
    return 1;
}

// Closes the dialog as a user does, with Escape, and waits for the program to end.
int closeAndWait(HWND dialog, PROCESS_INFORMATION& process) {
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    bool ended = false;
    for (int i = 0; i < 150 && !ended; ++i) {
        pumpMessages(100);
        ended = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    }
    if (!ended) TerminateProcess(process.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return expectFault(ended, "the configure mode did not end after Escape") +
           expectFault(!ended || code == 0, "the configure mode ended with a failure");
}

// The dialog's middle lies on the middle of `around`, as far as the work area allows.
int expectCentred(HWND dialog, const RECT& around, const char* what) {
    RECT d{};
    GetWindowRect(dialog, &d);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const long width = d.right - d.left;
    const long height = d.bottom - d.top;
    const long x = std::max(work.left, std::min((around.left + around.right - width) / 2, work.right - width));
    const long y = std::max(work.top, std::min((around.top + around.bottom - height) / 2, work.bottom - height));
    std::printf("dialog at (%ld,%ld), centred %s at (%ld,%ld)\n", d.left, d.top, what, x, y);
    return expectFault(std::abs(d.left - x) <= 1 && std::abs(d.top - y) <= 1,
                       std::string("the dialog is not centred ") + what);
}

int ownerTest(const std::wstring& scr) {
    int problems = 0;
    const HWND owner = CreateWindowExW(0, L"STATIC", L"Display Properties (test)", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       150, 120, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PROCESS_INFORMATION process{};
    if (!owner || !runConfigure(scr, L"/c:" + std::to_wstring(reinterpret_cast<INT_PTR>(owner)), process)) {
        std::printf("FAULT could not start the configure mode with an owner\n");
        return 1;
    }
    HWND dialog = waitForDialog(30);
    problems += expectFault(dialog != nullptr, "no settings dialog with /c:<handle>");
    if (dialog) {
        problems += expectFault(GetWindow(dialog, GW_OWNER) == owner, "the dialog is not owned by the /c window");
        problems += expectFault(!IsWindowEnabled(owner), "the owner is not disabled while the dialog is open");
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        problems += expectCentred(dialog, ownerRect, "on its owner");
        problems += closeAndWait(dialog, process);
        problems += expectFault(IsWindowEnabled(owner) != FALSE, "the owner is still disabled after the dialog closed");
    }
    DestroyWindow(owner);

    if (!runConfigure(scr, L"/c", process)) {
        std::printf("FAULT could not start the configure mode\n");
        return problems + 1;
    }
    dialog = waitForDialog(30);
    problems += expectFault(dialog != nullptr, "no settings dialog with /c");
    if (dialog) {
        const HWND hidden = GetWindow(dialog, GW_OWNER);
        problems += expectFault(hidden != nullptr && !IsWindowVisible(hidden),
                                "with /c the dialog should be owned by a window that is never shown");
        problems += expectFault((GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) == 0,
                                "the dialog asks for a task bar button");
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
        problems += expectCentred(dialog, monitor.rcWork, "on the work area");
        problems += closeAndWait(dialog, process);
    }
    std::printf("%d fault(s)\n", problems);
    return problems == 0 ? 0 : 1;
}

// The largest value of every number box, and a few kinds.
nib::Settings largestSettings() {
    nib::Settings settings;
    settings.numberOfNibblers = 32767;
    settings.numberOfAngles = 32;
    settings.hunger = 100;
    settings.interval = 65535;
    settings.nibblerKinds = {{nib::kDefaultNibblerName, 32767},
                             {"C:\\Nibblers\\Beetle.nibbler", 50},
                             {"C:\\Nibblers\\Ladybird.nibbler", 25}};
    return settings;
}

using SetAwareness = BOOL(WINAPI*)(HANDLE);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const auto is = [&](const char* name) { return std::strcmp(argv[i], name) == 0; };
        const bool valued = i + 1 < argc;
        if (is("--dpi") && valued) options.dpi = static_cast<unsigned>(std::atoi(argv[++i]));
        if (is("--check")) options.check = true;
        if (is("--show")) options.show = true;
        if (is("--help")) options.help = true;
        if (is("--read")) options.read = true;
        if (is("--read-help")) options.readHelp = true;
        if (is("--click") && valued) options.click = wide(argv[++i]);
        if (is("--where") && valued) options.where = wide(argv[++i]);
        if (is("--read-message") && valued) options.message = wide(argv[++i]);
        if (is("--read-window") && valued) options.window = wide(argv[++i]);
        if (is("--owner") && valued) options.ownerTest = wide(argv[++i]);
        if (is("--record") && i + 2 < argc) {
            options.recordFile = wide(argv[++i]);
            options.recordText = wide(argv[++i]);
        }
    }
    if (!options.recordFile.empty()) {
        FILE* file = _wfopen(options.recordFile.c_str(), L"ab");
        if (!file) return 1;
        std::fprintf(file, "%s\n", narrowText(options.recordText).c_str());
        return std::fclose(file) == 0 ? 0 : 1;
    }
    // As nibblers.scr's manifest asks: per-monitor aware, so that nothing is stretched.
    if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        if (const auto set = reinterpret_cast<SetAwareness>(
                reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
            set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        } else {
            SetProcessDPIAware();
        }
    }
    if (options.read) return readDialog();
    if (options.readHelp) return readHelp();
    if (!options.click.empty()) return clickButton(options.click);
    if (!options.where.empty()) return where(options.where);
    if (!options.message.empty()) return readMessage(options.message);
    if (!options.window.empty()) return readWindows(options.window);
    if (!options.ownerTest.empty()) return ownerTest(options.ownerTest);
    if (!options.check && !options.show) {
        std::fprintf(stderr,
                     "usage: nibblers-dialog-probe --check | --show [--help] | --read | --read-help | --click C | "
                     "--where C | --read-message T | --owner SCR  [--dpi N]\n");
        return 2;
    }
    SetTimer(nullptr, 0, 300, step);
    nib::Settings settings = largestSettings();
    nib::showSettingsDialog(nullptr, settings, options.dpi);
    std::printf("%d fault(s)\n", faults);
    std::fflush(stdout);
    return faults == 0 ? 0 : 1;
}
