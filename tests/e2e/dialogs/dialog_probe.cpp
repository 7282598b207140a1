// nibblers-dialog-probe: opens the settings dialog of nibblers.scr laid out for a chosen scale,
// on whatever screen it runs, and checks what a user would see: every control inside the window,
// every caption wholly visible, and no two controls on top of each other (only group boxes and
// the about box hold others). Then it opens the help dialog and checks that the same way.
//
//   nibblers-dialog-probe --dpi 144 --check   checks both dialogs, prints each fault, exits 1 on any
//   nibblers-dialog-probe --dpi 144           shows the settings dialog until it is closed
//   nibblers-dialog-probe --dpi 144 --help    shows the help dialog over it (for screenshots)
//   nibblers-dialog-probe --read              prints what the open settings dialog shows (of any
//                                             process, nibblers.scr's too), one control a line
//   nibblers-dialog-probe --click <caption>   clicks that button of the open settings dialog
//   nibblers-dialog-probe --owner <nibblers.scr>
//       opens a window, starts "nibblers.scr /c:<its handle>" and checks that the dialog is
//       owned by it and keeps it disabled until the dialog closes (Escape); then the same with
//       plain "/c": an owner that is never shown, so the dialog has no task bar button
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/settings.hpp"
#include "dialogs/win32/settings_dialog.hpp"

namespace {

// Parses the command line in main into Options and picks one of four runs. --read, --click and
// --owner act on the settings dialog of another process, found by window class, and return at
// once. Otherwise main starts a thread timer and opens the settings dialog; the timer callback
// step runs inside the dialogs' loops and moves through stages: check settings, open help, check
// help, close both. checkDialog gathers the visible children through controlsOf, checks each one's
// bounds and caption room, then every pair for overlap, adding to the shared fault counter that
// main turns into the exit code.
struct Options {
    // 0 means no --dpi: step checks at 96 dpi, and the 0 is handed to showSettingsDialog as given.
    unsigned dpi = 0;
    bool check = false;
    bool help = false;
    bool read = false;
    std::wstring click;
    // Path of nibblers.scr for the owner test; empty means that test is not run.
    std::wstring ownerTest;
};

struct Control {
    HWND hwnd;
    std::wstring className;
    std::wstring text;
    LONG_PTR style;
    RECT rect;  // in the dialog's client area
};

// Raised by fault, checkDialog and clickHelp during the timer stages; main turns it into the exit
// code.
int faults = 0;
Options options;
// Stage of step: 0 waits for settings, 1 for help, 2 for help to close; anything else stops the
// timer.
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

std::vector<Control> controlsOf(HWND dialog) {
    std::vector<Control> out;
    // Only direct children, in z-order; controls inside another child window are not seen.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        Control c{child, std::wstring(64, L'\0'), {}, GetWindowLongPtrW(child, GWL_STYLE), {}};
        // The class buffer holds 64 wide characters; the count returned trims it, and a failure
        // leaves it empty.
        c.className.resize(static_cast<std::size_t>(GetClassNameW(child, c.className.data(), 64)));
        // WM_GETTEXT, not GetWindowText: only the message reads a control of another process.
        const auto length = static_cast<int>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0));
        // One extra character for the terminator WM_GETTEXT writes; the count it returns, without
        // the terminator, trims the string back.
        c.text.assign(static_cast<std::size_t>(length) + 1, L'\0');
        c.text.resize(static_cast<std::size_t>(
            SendMessageW(child, WM_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(c.text.data()))));
        GetWindowRect(child, &c.rect);
        // Two points map the RECT's corners from screen to the dialog's client coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
        out.push_back(c);
    }
    return out;
}

// Case-insensitive, as window class names are.
bool isClass(const Control& c, const wchar_t* name) { return _wcsicmp(c.className.c_str(), name) == 0; }
LONG_PTR buttonType(const Control& c) { return c.style & BS_TYPEMASK; }
bool isGroupBox(const Control& c) { return isClass(c, L"Button") && buttonType(c) == BS_GROUPBOX; }
bool isMultiLineEdit(const Control& c) { return isClass(c, L"Edit") && (c.style & ES_MULTILINE); }
bool contains(const RECT& outer, const RECT& inner) {
    // Edges count as inside, so equal rectangles contain each other.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The size a text takes in the control's own font, as the control draws it.
SIZE textSize(const Control& c, bool accessKeys) {
    const HDC dc = GetDC(c.hwnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures. With accessKeys a '&' marks a mnemonic and takes no room ("&&"
    // counts as one '&'); without it every '&' is measured, as an edit box shows it.
    DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | (accessKeys ? 0u : static_cast<UINT>(DT_NOPREFIX)));
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// MulDiv rounds: scaled(16, 144) is 24 and scaled(6, 120) is 8 (7.5 rounded up).
int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

void checkDialog(const char* name, HWND dialog, UINT dpi) {
    RECT client{};
    GetClientRect(dialog, &client);
    const std::vector<Control> controls = controlsOf(dialog);
    // A dialog with no visible controls counts as one fault and nothing else is checked.
    if (controls.empty()) {
        std::printf("FAULT %s: no controls\n", name);
        ++faults;
        return;
    }
    for (const Control& c : controls) {
        const int width = c.rect.right - c.rect.left;
        const int height = c.rect.bottom - c.rect.top;
        // client starts at (0,0), the same origin as each Control's rect.
        if (!contains(client, c.rect)) fault(name, c, "not wholly inside the window");
        if (width <= 0 || height <= 0) fault(name, c, "has no size");

        if (isClass(c, L"Static") && !c.text.empty()) {
            const SIZE need = textSize(c, true);
            // Static captions are measured as mnemonic text, so an '&' adds no width.
            if (need.cx > width || need.cy > height) {
                fault(name, c, "caption needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy));
            }
        } else if (isClass(c, L"Button")) {
            const SIZE need = textSize(c, true);
            int needWidth = need.cx;
            int needHeight = need.cy;
            // Room for what a button draws besides its text: the frame around a group box's
            // caption, the mark of check and radio buttons, and the border of any other button.
            switch (buttonType(c)) {
            // e.g. at 144 dpi a group box needs 24 pixels beyond its caption.
            case BS_GROUPBOX: needWidth += scaled(16, dpi); break;
            case BS_AUTOCHECKBOX:
            case BS_CHECKBOX:
            case BS_AUTORADIOBUTTON:
            // The menu check mark metric is scaled from 96 dpi, plus a gap of 4 scaled pixels.
            case BS_RADIOBUTTON: needWidth += GetSystemMetrics(SM_CXMENUCHECK) * static_cast<int>(dpi) / 96 + scaled(4, dpi); break;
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
            // "Hg" has a capital and a descender, so its height is a full line in the box's font.
            const SIZE line = textSize(Control{c.hwnd, c.className, L"Hg", c.style, c.rect}, false);
            const bool multiLine = (c.style & ES_MULTILINE) != 0;
            // A single-line box must be at least one line of text tall inside.
            if (!multiLine && line.cy > inner.bottom) fault(name, c, "a line of text is " + std::to_string(line.cy) + " high");
            // A box that cannot scroll must show all of its text: the link boxes and the about box.
            const bool bordered = (GetWindowLongPtrW(c.hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
            // Measured without mnemonics, since an edit shows every '&'.
            if (!multiLine && (c.style & ES_READONLY) && !bordered && textSize(c, false).cx > inner.right) {
                fault(name, c, "text needs " + std::to_string(textSize(c, false).cx) + " pixels");
            }
            if (multiLine && !(c.style & WS_VSCROLL) && !c.text.empty()) {
                // EM_POSFROMCHAR gives the top-left of the last character in the box's client
                // coordinates; its y half is signed, so it is read through short.
                const LRESULT last = SendMessageW(c.hwnd, EM_POSFROMCHAR, c.text.size() - 1, 0);
                const int lastLineBottom = static_cast<short>(HIWORD(last)) + line.cy;
                // A -1 result is counted as a fault too.
                if (last == -1 || lastLineBottom > inner.bottom) {
                    fault(name, c, "its last line ends at " + std::to_string(lastLineBottom) + ", below its inside");
                }
            }
        }
    }
    // Each unordered pair once; IntersectRect is false when rectangles only touch, since right and
    // bottom edges are exclusive.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls[i];
            const Control& b = controls[j];
            RECT common{};
            if (!IntersectRect(&common, &a.rect, &b.rect)) continue;
            // Only a group box or a multi-line edit may hold another control, and only wholly; any
            // other overlap is a fault.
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
    std::printf("checked %s: %zu controls, client %ldx%ld at %u dpi\n", name, controls.size(), client.right, client.bottom,
                dpi);
}

// Matches the exact caption, '&' included and case-sensitive, of any child; GetWindowTextW serves
// here because these dialogs belong to this process. Captions longer than 63 characters are cut
// and never match.
HWND findButton(HWND dialog, const wchar_t* text) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t caption[64] = L"";
        GetWindowTextW(child, caption, 64);
        if (wcscmp(caption, text) == 0) return child;
    }
    return nullptr;
}

void clickHelp(HWND settings) {
    const HWND help = findButton(settings, L"&Help/about...");
    if (!help) {
        std::printf("FAULT settings: no \"&Help/about...\" button\n");
        ++faults;
        return;
    }
    // Posted, as if sent by the button itself, so the dialog handles the command in its own loop
    // after step returns rather than inside this callback.
    PostMessageW(settings, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(help), BN_CLICKED), reinterpret_cast<LPARAM>(help));
}

// Runs inside the dialogs' own event loops.
void CALLBACK step(HWND, UINT, UINT_PTR timer, DWORD) {
    // Looked up by class on every tick, so a top-level window of that class from any process is
    // found too.
    const HWND settings = FindWindowW(L"NibblersSettingsDialog", nullptr);
    const HWND help = FindWindowW(L"NibblersHelpDialog", nullptr);
    const UINT dpi = options.dpi ? options.dpi : 96;
    switch (stage) {
    case 0:
        if (!settings) return;
        if (options.check) checkDialog("settings", settings, dpi);
        // Help is opened to check it with --check or to show it with --help.
        if (options.check || options.help) clickHelp(settings);
        // Without --check or --help the timer stops and the dialog stays until the user closes it.
        stage = options.check || options.help ? 1 : 3;
        return;
    case 1:
        if (!help) return;
        if (options.check) {
            checkDialog("help", help, dpi);
            PostMessageW(help, WM_CLOSE, 0, 0);
            stage = 2;
        } else {
            // --help alone leaves both dialogs open for screenshots.
            stage = 3;
        }
        return;
    case 2:
        if (help) return;
        // Settings is closed only once help is gone.
        PostMessageW(settings, WM_CLOSE, 0, 0);
        stage = 3;
        return;
    default:
        // The timer has no window, so it is killed by the id the callback was called with.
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
            // Only automatic check and radio buttons report a state; an indeterminate box reads as
            // unchecked.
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
                // Entries of 512 characters or more do not fit the buffer and print as "[]".
                if (SendMessageW(c.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 512) {
                    SendMessageW(c.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
                }
                add("[" + narrowText(entry) + "]");
            }
            // -1 (CB_ERR) when nothing is selected.
            add("selected=" + std::to_string(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0)));
        } else if (isClass(c, L"Static") && c.text.empty()) {
            RECT screen{};
            GetWindowRect(c.hwnd, &screen);
            const HDC dc = GetDC(nullptr);
            // A textless static is read as a colour swatch: the pixel on screen at its centre, so
            // anything covering the dialog changes the result.
            const COLORREF color = GetPixel(dc, (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
            ReleaseDC(nullptr, dc);
            char hex[16];
            // The COLORREF printed as RRGGBB, e.g. pure red gives FF0000.
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
            add(std::string("colour=") + hex);
        }
        if (!IsWindowEnabled(c.hwnd)) add("disabled");
        std::printf("%s|%s|%s\n", narrowText(c.className).c_str(), narrowText(c.text).c_str(), state.c_str());
    }
    return 0;
}

std::wstring wide(const char* text) {
    std::wstring out;
    // Each byte becomes one wide character of the same value, so only ASCII arguments match
    // captions as typed.
    for (; *text; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

int clickButton(const std::wstring& caption) {
    const HWND dialog = FindWindowW(L"NibblersSettingsDialog", nullptr);
    if (!dialog) {
        std::fprintf(stderr, "no settings dialog is open\n");
        return 1;
    }
    for (const Control& c : controlsOf(dialog)) {
        // The caption must match exactly, '&' included, e.g. "&Help/about...".
        if (isClass(c, L"Button") && c.text == caption) {
            // Posted: the click may open a modal dialog, which would hold a sent message.
            PostMessageW(c.hwnd, BM_CLICK, 0, 0);
            return 0;
        }
    }
    std::fprintf(stderr, "no button \"%s\"\n", narrowText(caption).c_str());
    return 1;
}

// Handles this process's window messages for a while: the program under test sends messages
// to the owner window that lives here (enabling it, activating it) and waits for the answers.
void pumpMessages(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    for (DWORD now = GetTickCount(); now < end; now = GetTickCount()) {
        // Sleeps until a message arrives or the deadline passes, then the loop below dispatches
        // all that are queued; messages sent by the other process are handled during these calls.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

// Waits up to `seconds` for the settings dialog of another process to be shown.
HWND waitForDialog(int seconds) {
    // Polls about every 100 ms, so 30 seconds means up to 300 attempts.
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
    // The path is quoted so that spaces in it keep it one argument.
    std::wstring commandLine = L"\"" + scr + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW needs a writable command line, hence commandLine.data(); no handles are
    // inherited.
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) != 0;
}

// Returns 0 or 1 so that results add up to a problem count.
int expectFault(bool ok, const char* what) {
    if (ok) return 0;
    std::printf("FAULT %s\n", what);
    return 1;
}

// Closes the dialog as a user does, with Escape, and waits for the program to end.
int closeAndWait(HWND dialog, PROCESS_INFORMATION& process) {
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    bool ended = false;
    // Up to 150 rounds of 100 ms, about 15 seconds, pumping so the program's messages to the owner
    // window here are answered while it shuts down.
    for (int i = 0; i < 150 && !ended; ++i) {
        pumpMessages(100);
        ended = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    }
    // A program that does not end is killed, and its exit code is then not judged.
    if (!ended) TerminateProcess(process.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    // Closed here so the caller can pass the same PROCESS_INFORMATION to its next run.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return expectFault(ended, "the configure mode did not end after Escape") +
           expectFault(!ended || code == 0, "the configure mode ended with a failure");
}

int ownerTest(const std::wstring& scr) {
    int problems = 0;
    // A window of the system STATIC class needs no class of its own; it is the owner handed to the
    // program.
    const HWND owner = CreateWindowExW(0, L"STATIC", L"Display Properties (test)", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                       400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PROCESS_INFORMATION process{};
    // The handle is passed as a decimal number after "/c:".
    if (!owner || !runConfigure(scr, L"/c:" + std::to_wstring(reinterpret_cast<INT_PTR>(owner)), process)) {
        std::printf("FAULT could not start the configure mode with an owner\n");
        return 1;
    }
    HWND dialog = waitForDialog(30);
    problems += expectFault(dialog != nullptr, "no settings dialog with /c:<handle>");
    if (dialog) {
        problems += expectFault(GetWindow(dialog, GW_OWNER) == owner, "the dialog is not owned by the /c window");
        // Checked while the dialog is open; once Escape has closed it, the same window must be
        // enabled again.
        problems += expectFault(!IsWindowEnabled(owner), "the owner is not disabled while the dialog is open");
        problems += closeAndWait(dialog, process);
        problems += expectFault(IsWindowEnabled(owner) != FALSE, "the owner is still disabled after the dialog closed");
    }
    // Destroyed before the second run, whose dialog must not be owned by anything from here.
    DestroyWindow(owner);

    if (!runConfigure(scr, L"/c", process)) {
        std::printf("FAULT could not start the configure mode\n");
        return problems + 1;
    }
    dialog = waitForDialog(30);
    problems += expectFault(dialog != nullptr, "no settings dialog with /c");
    if (dialog) {
        // With plain /c the program must supply its own owner, hidden, and the dialog must not ask
        // for WS_EX_APPWINDOW.
        const HWND hidden = GetWindow(dialog, GW_OWNER);
        problems += expectFault(hidden != nullptr && !IsWindowVisible(hidden),
                                "with /c the dialog should be owned by a window that is never shown");
        problems += expectFault((GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) == 0,
                                "the dialog asks for a task bar button");
        problems += closeAndWait(dialog, process);
    }
    std::printf("%d fault(s)\n", problems);
    return problems == 0 ? 0 : 1;
}

using SetAwareness = BOOL(WINAPI*)(HANDLE);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // atoi yields 0 for a non-number, which counts as no --dpi; unknown arguments are ignored.
        if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) options.dpi = static_cast<unsigned>(std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--check") == 0) options.check = true;
        if (std::strcmp(argv[i], "--help") == 0) options.help = true;
        if (std::strcmp(argv[i], "--read") == 0) options.read = true;
        if (std::strcmp(argv[i], "--click") == 0 && i + 1 < argc) options.click = wide(argv[++i]);
        if (std::strcmp(argv[i], "--owner") == 0 && i + 1 < argc) options.ownerTest = wide(argv[++i]);
    }
    // As nibblers.scr's manifest asks: per-monitor aware, so that nothing is stretched.
    if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        // Looked up at run time; where user32 lacks it, the older process-wide DPI awareness is
        // set instead.
        if (const auto set = reinterpret_cast<SetAwareness>(
                reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
            set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        } else {
            SetProcessDPIAware();
        }
    }
    // The one-shot modes are tried in this order and open no dialog of their own.
    if (options.read) return readDialog();
    if (!options.click.empty()) return clickButton(options.click);
    if (!options.ownerTest.empty()) return ownerTest(options.ownerTest);
    // A thread timer every 300 ms: its WM_TIMER reaches step through whatever message loop runs,
    // the dialog's own included.
    SetTimer(nullptr, 0, 300, step);
    nib::Settings settings;
    settings.nibblerKindCount = 3;
    settings.nibblerFiles = {nib::kDefaultNibblerName, "C:\\Nibblers\\Beetle.nibbler", "C:\\Nibblers\\Ladybird.nibbler"};
    settings.nibblerRatios = {100, 50, 25};
    // Blocks until the settings dialog closes, with step's stages running meanwhile; faults then
    // holds their total.
    nib::showSettingsDialog(nullptr, settings, options.dpi);
    std::printf("%d fault(s)\n", faults);
    std::fflush(stdout);
    return faults == 0 ? 0 : 1;
}
