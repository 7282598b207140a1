// The Windows side of the whole-program tests, run under Wine. One program, several duties:
//
//   nibblers-e2e-host desktop <picture.bmp> [seconds]
//       Shows the picture in a plain window over the whole virtual desktop, as the desktop the
//       saver photographs (Wine's screen holds only Wine's windows, not the X root's picture).
//   nibblers-e2e-host preview <nibblers.scr> destroy|kill
//       A window with a 152 x 112 child, as the system's settings window has; starts the saver
//       with "/p <child>", checks that the preview is embedded over the child without taking the
//       focus, then destroys the window (or kills the process that holds it) and measures how
//       long the saver takes to end.
//   nibblers-e2e-host preview-here <out.bmp>
//       The preview code in this process, in 152 x 112 and 200 x 150 hosts: checks every pixel
//       against the preview picture on the face colour and writes what it saw.
//   nibblers-e2e-host resources <nibblers.scr>
//       Prints what the program's resources say, one "name=value" line each: the version
//       information, string 1, the icon and pointers present, and the manifest's declarations.
//   nibblers-e2e-host write-settings <file> name=value...
//       Writes a settings file (defaults, changed by the pairs) the way the saver reads it. Each
//       "kind=<ratio>:<nibbler file or <default nibbler>>" adds a kind; the first one given
//       replaces the default list.
//
// Exit code 0 when the checks pass; otherwise a message on standard error and exit code 1.
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_file.hpp"
#include "win32/dialogs/preview.hpp"
#include "graphics/builtin_pictures.hpp"
#include "win32/capture.hpp"
#include "win32/gdi.hpp"
#include "win32/text.hpp"

namespace {

using namespace nib;
using namespace nib::win32;

// Every failing check returns through here, so a message on standard error always comes with exit
// code 1, and callers can return its result straight out of main's branch.
int fail(const std::string& message) {
    std::fprintf(stderr, "e2e-host: %s\n", message.c_str());
    return 1;
}

// Handles this thread's messages for at least the given time, in slices of about 10 ms, so windows
// this process owns keep painting and answering sent messages while a test waits; the do-while
// runs one round even for zero milliseconds.
void pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG m;
        // Empties the queue for every window of the thread before the next sleep, rather than
        // handling one message per slice.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(10);
    } while (std::chrono::steady_clock::now() < end);
}

// Registers a class of the given name and creates one window of it. The result of RegisterClassExW
// is ignored, so a class name already registered (previewHere registers the same two names once
// per size) still yields a window, of the class as first registered, with its first procedure and
// background.
HWND makeWindow(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int w, int h, HWND parent,
                WNDPROC procedure = DefWindowProcW, HBRUSH background = nullptr) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // Without a brush given, the class paints the system window colour, which the COLOR_ constants
    // require with their +1 offset.
    c.hbrBackground = background ? background : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    c.lpszClassName = className;
    RegisterClassExW(&c);
    return CreateWindowExW(0, className, title, style, x, y, w, h, parent, nullptr, c.hInstance, nullptr);
}

// --- desktop -------------------------------------------------------------------------------

HBITMAP desktopPicture = nullptr;

// Copies the loaded picture 1:1 from the window's top-left corner, so the picture's first pixel
// lands on the virtual desktop's origin.
LRESULT CALLBACK desktopProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        const MemoryDC memory(dc);
        const Selection picture(memory.get(), desktopPicture);
        BITMAP bm{};
        // The bitmap's own size bounds the copy, whatever the window's size.
        GetObjectW(desktopPicture, sizeof bm, &bm);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory.get(), 0, 0, SRCCOPY);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Destroying the window, by the timer or otherwise, ends the GetMessageW loop in desktop.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Returns 0 once the window is gone, which the timer forces after the given seconds (120 when main
// gets none).
int desktop(const std::wstring& picturePath, int seconds) {
    desktopPicture = static_cast<HBITMAP>(
        LoadImageW(nullptr, picturePath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!desktopPicture) return fail("cannot load " + narrow(picturePath));
    // Placed at the virtual desktop's own origin and size, so the window covers every monitor.
    const Rect area = virtualDesktop();
    const HWND window = makeWindow(L"NibblersE2EDesktop", L"Nibblers e2e desktop", WS_POPUP | WS_VISIBLE, area.x,
                                   area.y, area.w, area.h, nullptr, desktopProcedure);
    if (!window) return fail("cannot create the desktop window");
    UpdateWindow(window);
    // For example 120 seconds gives a 120000 ms timer, and its first WM_TIMER destroys the window.
    SetTimer(window, 1, static_cast<UINT>(seconds) * 1000u, nullptr);  // never outlive the test
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // The timer has no procedure, so its WM_TIMER arrives in this loop and is caught here
        // before dispatch.
        if (m.message == WM_TIMER) DestroyWindow(window);
        DispatchMessageW(&m);
    }
    DeleteObject(desktopPicture);
    return 0;
}

// --- preview, across processes -------------------------------------------------------------

struct Embedded {
    // Null while no preview window has been found.
    HWND window = nullptr;
    // The preview's rectangle in the host's client coordinates, not the screen's.
    RECT rect{};
};

// Walks the host's direct children and returns the first one owned by the saver's process; an
// Embedded with a null window means none appeared yet.
Embedded findPreview(HWND host, DWORD saverProcess) {
    for (HWND w = GetWindow(host, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == saverProcess) {
            Embedded e{w, {}};
            GetWindowRect(w, &e.rect);
            // Treating the RECT as two POINTs maps both corners at once; a preview exactly over a
            // 152 x 112 host then reads (0, 0, 152, 112).
            MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&e.rect), 2);
            return e;
        }
    }
    return {};
}

// A process started here that never outlives the test.
class Child {
public:
    // Takes the command line by value because CreateProcessW may write into the buffer it gets;
    // the program path is given separately, so the executable is not searched for. On failure
    // info_ stays zeroed and started() reports false.
    explicit Child(std::wstring commandLine, const std::wstring& program) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &info_)) {
            // Only the process handle is kept; nothing here uses the thread handle.
            CloseHandle(info_.hThread);
        }
    }
    // The child cannot outlive its Child: one still running is terminated with exit code 99 before
    // its handle is closed.
    ~Child() {
        if (info_.hProcess) {
            if (running()) TerminateProcess(info_.hProcess, 99);
            CloseHandle(info_.hProcess);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return info_.hProcess != nullptr; }
    // A zero timeout polls without waiting.
    bool running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD id() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }

private:
    PROCESS_INFORMATION info_{};
};

// The host's windows: a frame with a 152 x 112 child, as the system's settings window has. Never
// activated: Wine hands active windows to the window manager, and without one (bare Xvfb) it
// waits two seconds for each of them to be hidden, which would blur the measurement.
struct HostWindows {
    // The top-level window; callers reach it through GetParent of the monitor.
    HWND frame = nullptr;
    // The child that the saver is told to draw its preview in.
    HWND monitor = nullptr;
};

// Either handle can be null on failure; callers check only monitor, which a missing frame also
// leaves null, since a WS_CHILD window needs a parent.
HostWindows makeHostWindows() {
    HostWindows w;
    w.frame =
        makeWindow(L"NibblersE2EFrame", L"Nibblers e2e preview host", WS_POPUP | WS_BORDER, 40, 40, 320, 260, nullptr);
    w.monitor = makeWindow(L"NibblersE2EMonitor", L"", WS_CHILD | WS_VISIBLE, 20, 20, 152, 112, w.frame);
    // Shown without activation, for the reason given above.
    if (w.frame) ShowWindow(w.frame, SW_SHOWNOACTIVATE);
    return w;
}

// "host-windows": the host windows in a process of their own, which the test then kills.
int hostWindows() {
    // Pumps for 60 s and exits; the kill test terminates this process long before, so the limit
    // only bounds a process left over.
    const HostWindows w = makeHostWindows();
    if (!w.monitor) return fail("cannot create the host windows");
    pump(60'000);
    return 0;
}

// Whole milliseconds elapsed since t on the steady clock, which never jumps with the wall clock.
long long millisecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

// "preview <saver> destroy|kill": the host window goes away by DestroyWindow, or with its
// process killed (it never destroys anything then).
int previewAcrossProcesses(const std::wstring& saverPath, const std::wstring& ending) {
    // Any ending other than "kill" is treated as "destroy".
    const bool kill = ending == L"kill";
    HostWindows here;
    std::unique_ptr<Child> windowsProcess;
    HWND monitor = nullptr;
    // In kill mode the host windows live in a second copy of this program, started as
    // host-windows, and are found by their class name; 100 tries of 100 ms give them 10 s to
    // appear.
    if (kill) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        windowsProcess = std::make_unique<Child>(L"\"" + std::wstring(self) + L"\" host-windows", self);
        for (int i = 0; i < 100 && !monitor; ++i) {
            pump(100);
            const HWND frame = FindWindowW(L"NibblersE2EFrame", nullptr);
            // The frame's first child is the monitor, the only child makeHostWindows creates.
            monitor = frame ? GetWindow(frame, GW_CHILD) : nullptr;
        }
    } else {
        here = makeHostWindows();
        monitor = here.monitor;
    }
    if (!monitor) return fail("cannot create the host windows");
    // Gives the host windows 300 ms of message handling before the foreground window is recorded
    // for comparison.
    pump(300);
    const HWND frame = GetParent(monitor);
    const HWND focusBefore = GetForegroundWindow();

    // The monitor's handle goes to the saver as a decimal number after /p; for example a handle of
    // 0x1A2B becomes "/p 6699".
    const Child saver(L"\"" + saverPath + L"\" /p " + std::to_wstring(reinterpret_cast<INT_PTR>(monitor)), saverPath);
    if (!saver.started())
        return fail("cannot start " + narrow(saverPath) + " (error " + std::to_string(GetLastError()) + ")");

    Embedded preview;
    // Polls up to 150 times every 100 ms, the 15 s the message names, and fails at once if the
    // saver exits before embedding.
    for (int i = 0; i < 150 && !preview.window; ++i) {
        pump(100);
        preview = findPreview(monitor, saver.id());
        if (!saver.running()) return fail("the saver ended before it embedded a preview");
    }
    if (!preview.window) return fail("no preview window of the saver appeared inside the host within 15 s");
    // Half a second more lets the preview show, and any change of focus happen, before the checks.
    pump(500);
    wchar_t title[64] = L"";
    GetWindowTextW(preview.window, title, 64);
    std::printf("preview: \"%s\" at (%ld, %ld), %ld x %ld, visible %d, foreground kept %d\n", narrow(title).c_str(),
                preview.rect.left, preview.rect.top, preview.rect.right - preview.rect.left,
                preview.rect.bottom - preview.rect.top, IsWindowVisible(preview.window) ? 1 : 0,
                GetForegroundWindow() == focusBefore ? 1 : 0);
    // The preview must start at the host's client origin and cover exactly the monitor's 152 x
    // 112.
    if (preview.rect.left != 0 || preview.rect.top != 0 || preview.rect.right != 152 || preview.rect.bottom != 112) {
        return fail("the preview does not cover the host's client area exactly");
    }
    if (!IsWindowVisible(preview.window)) return fail("the preview is not shown");
    // Fails if the foreground window changed at all, or if it is now the host's frame, which was
    // shown without activation.
    if (GetForegroundWindow() != focusBefore || GetForegroundWindow() == frame)
        return fail("the preview took the focus");

    // The clock starts just before the host goes away, so the measured time includes the saver
    // noticing it.
    const auto gone = std::chrono::steady_clock::now();
    if (kill) {
        // The host's process dies without destroying its windows, so the saver sees no orderly
        // destruction.
        TerminateProcess(windowsProcess->handle(), 1);
    } else {
        DestroyWindow(frame);
    }
    // Keep serving messages: the saver's side of the destruction may call into this thread.
    while (saver.running() && millisecondsSince(gone) < 5000) pump(20);
    // Waiting stops at 5 s, but passing needs the saver to end within 2 s; a run between the two
    // prints its time and then fails.
    if (saver.running()) return fail("the saver still runs 5 s after its host went away");
    DWORD code = 0;
    GetExitCodeProcess(saver.handle(), &code);
    const long long ms = millisecondsSince(gone);
    std::printf("saver ended %lld ms after the host went away (%s), exit code %lu\n", ms, kill ? "killed" : "destroyed",
                code);
    if (ms > 2000) return fail("the saver took longer than 2 s to end");
    return 0;
}

// --- preview, in this process --------------------------------------------------------------

bool writeBmp(const std::wstring& path, const Surface& s) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = s.width();
    info.biHeight = -s.height();
    info.biPlanes = 1;
    info.biBitCount = 32;
    const auto bytes = static_cast<DWORD>(s.width() * s.height() * 4);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + bytes;
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(s.data()), bytes);
    // Any failed write, including a file that did not open, leaves the stream failed and returns
    // false.
    return static_cast<bool>(out);
}

int previewHere(const std::wstring& outPath) {
    // The system's 3D face colour, which the preview is expected to show everywhere around the
    // picture.
    const Pixel face = pixelFromColorRef(static_cast<std::int32_t>(GetSysColor(COLOR_3DFACE)));
    const Surface picture = previewPicture(face);
    // The pixel check below relies on this 64 x 64 size.
    if (picture.width() != 64 || picture.height() != 64) return fail("the preview picture is not 64 x 64");
    int failures = 0;
    // Each host size gets its own frame and preview, so both sizes are checked; only the 152 x 112
    // capture is written to the file.
    for (const SIZE size : {SIZE{152, 112}, SIZE{200, 150}}) {
        const HWND frame = makeWindow(L"NibblersE2EFrame", L"Nibblers e2e preview here", WS_POPUP, 10, 10, size.cx + 40,
                                      size.cy + 40, nullptr);
        const HWND host =
            makeWindow(L"NibblersE2EMonitor", L"", WS_CHILD | WS_VISIBLE, 20, 20, size.cx, size.cy, frame);
        ShowWindow(frame, SW_SHOWNOACTIVATE);  // see makeHostWindows
        // The preview runs in this process, so its window can be captured here once messages have
        // been handled.
        const HWND preview = showInPreview(GetModuleHandleW(nullptr), host);
        if (!preview) return fail("showInPreview made no window");
        pump(500);
        RECT r{};
        GetClientRect(preview, &r);
        const Surface seen = captureWindow(preview, true, 0, 0, r.right, r.bottom);
        long wrong = 0;
        for (std::int32_t y = 0; y < seen.height(); ++y)
            for (std::int32_t x = 0; x < seen.width(); ++x) {
                // The picture is expected at x 44 to 107 and y 24 to 87, which in 152 x 112 is
                // centred: (152 − 64) / 2 = 44 and (112 − 64) / 2 = 24. The same place is checked
                // in 200 x 150, so there it is expected off centre.
                const bool inPicture = x >= 44 && x < 108 && y >= 24 && y < 88;
                const Pixel want = inPicture ? picture.get(x - 44, y - 24) : face;
                // Pixels are compared exactly, so any blending or scaling counts as a wrong pixel.
                if (seen.get(x, y) != want) ++wrong;
            }
        std::printf("preview in %ld x %ld: window %ld x %ld, %ld pixels differ from the picture on the face colour\n",
                    size.cx, size.cy, r.right, r.bottom, wrong);
        // A wrong window size or any wrong pixel counts as a failure, but the loop goes on so both
        // sizes are reported.
        if (r.right != size.cx || r.bottom != size.cy || wrong != 0) ++failures;
        if (size.cx == 152 && !writeBmp(outPath, seen)) return fail("cannot write " + narrow(outPath));
        DestroyWindow(frame);  // takes the preview with it, which ends the preview
        pump(100);
        // The preview must have ended within 100 ms of message handling after its host was
        // destroyed.
        if (previewRunning()) return fail("the preview still runs after its host went away");
    }
    return failures == 0 ? 0 : fail("the preview does not show as it should");
}

// --- resources ----------------------------------------------------------------------------

int resources(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> info(size);
    // A size of 0 means the file has no version resource, and the empty buffer is never passed on
    // then.
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return fail("no version information");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path "\\" gives the fixed block; each 32-bit field holds two 16-bit parts, high
    // first, so MS 0x00010002 and LS 0x00030004 print 1.2.3.4.
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        std::printf("FixedFileVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                    HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
        std::printf("FixedProductVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                    LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                    LOWORD(fixed->dwProductVersionLS));
    }
    // Only one string table is queried; a name missing from it prints no line at all, and the test
    // sees its absence.
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"ProductName", L"InternalName", L"OriginalFilename",
                                L"FileDescription", L"CompanyName", L"LegalCopyright", L"Comments"}) {
        wchar_t* value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value) {
            std::printf("%s=%s\n", narrow(name).c_str(), narrow(value).c_str());
        }
    }

    // Loaded as a data file, the program's resources can be read without its code being run.
    const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return fail("cannot open the program's resources");
    wchar_t text[256] = L"";
    // A missing string 1 leaves text empty and still prints "String1=".
    LoadStringW(module, 1, text, 256);
    std::printf("String1=%s\n", narrow(text).c_str());
    const auto has = [&](WORD id, WORD type) {
        return FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type)) != nullptr;
    };
    // Each resource prints 1 or 0 for its presence only; nothing is loaded.
    std::printf("Icon100=%d\nCursor110=%d\nCursor111=%d\n", has(100, 14) ? 1 : 0,                // RT_GROUP_ICON
                has(110, 12) ? 1 : 0, has(111, 12) ? 1 : 0);                                     // RT_GROUP_CURSOR
    if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {  // RT_MANIFEST
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        // The manifest is not parsed: each marker is looked for as plain text anywhere in its
        // bytes.
        const std::string manifest(bytes, SizeofResource(module, found));
        for (const char* marker : {"PerMonitorV2", "true/pm", "Microsoft.Windows.Common-Controls", "asInvoker"}) {
            std::printf("Manifest:%s=%d\n", marker, manifest.find(marker) != std::string::npos ? 1 : 0);
        }
    }
    FreeLibrary(module);
    return 0;
}

// --- settings ------------------------------------------------------------------------------

int writeSettings(const std::wstring& file, const std::vector<std::string>& pairs) {
    // Starts from the defaults, so only named settings change.
    Settings s;
    bool kindsGiven = false;
    // Maps the names of the 16-bit fields to their addresses, so one branch sets them all.
    const std::map<std::string, std::int16_t*> shorts{{"numberOfNibblers", &s.numberOfNibblers},
                                                      {"numberOfAngles", &s.numberOfAngles},
                                                      {"eatMode", &s.eatMode},
                                                      {"colorMode", &s.colorMode},
                                                      {"imageMode", &s.imageMode},
                                                      {"hunger", &s.hunger},
                                                      {"collisionDetection", &s.collisionDetection}};
    for (const std::string& pair : pairs) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos) return fail("not a name=value pair: " + pair);
        const std::string name = pair.substr(0, eq), value = pair.substr(eq + 1);
        // Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal, so "0x10" sets 16; the
        // cast then keeps only 16 bits.
        if (const auto it = shorts.find(name); it != shorts.end()) {
            *it->second = static_cast<std::int16_t>(std::stol(value, nullptr, 0));
        } else if (name == "backgroundColor") {
            // Read as unsigned, so a colour like 0xFFFFFFFF parses before it becomes a 32-bit
            // value.
            s.backgroundColor = static_cast<std::int32_t>(std::stoul(value, nullptr, 0));
        } else if (name == "interval") {
            s.interval = static_cast<std::int32_t>(std::stol(value, nullptr, 0));
        } else if (name == "imageFilename") {
            s.imageFilename = value;
        } else if (name == "kind") {
            const auto colon = value.find(':');
            if (colon == std::string::npos) return fail("not a <ratio>:<file> kind: " + value);
            // std::exchange returns the flag's old value, so only the first kind clears the
            // default list; "kind=3:a kind=1:b" leaves exactly those two kinds.
            if (!std::exchange(kindsGiven, true)) s.nibblerKinds.clear();
            // The ratio is read in base 10 only, unlike the other numbers, and the file part is
            // everything after the first colon.
            s.nibblerKinds.push_back(
                {value.substr(colon + 1), static_cast<std::int16_t>(std::stol(value.substr(0, colon)))});
        } else {
            // An unknown name stops the run before anything is written.
            return fail("unknown setting " + name);
        }
    }
    // Saved once, after every pair has been applied.
    const SaveResult saved = saveSettings(s, std::filesystem::path(file));
    return saved.ok() ? 0 : fail("cannot write the settings: " + saved.problem);
}

}  // namespace

// Arguments come from CommandLineToArgvW as wide strings, with the program itself first.
int main() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args(argv, argv + count);
    LocalFree(argv);
    // No argument gives an empty command, which falls through to the usage message.
    const std::wstring command = args.size() > 1 ? args[1] : L"";
    // The optional seconds default to 120.
    if (command == L"desktop" && args.size() >= 3) return desktop(args[2], args.size() > 3 ? std::stoi(args[3]) : 120);
    if (command == L"preview" && args.size() == 4) return previewAcrossProcesses(args[2], args[3]);
    // The duty that previewAcrossProcesses starts for its kill mode; the usage message does not
    // list it.
    if (command == L"host-windows") return hostWindows();
    if (command == L"resources" && args.size() == 3) return resources(args[2]);
    if (command == L"preview-here" && args.size() == 3) return previewHere(args[2]);
    if (command == L"write-settings" && args.size() >= 3) {
        std::vector<std::string> pairs;
        // Every argument after the file is one name=value pair, narrowed to a byte string.
        for (std::size_t i = 3; i < args.size(); ++i) pairs.push_back(narrow(args[i]));
        return writeSettings(args[2], pairs);
    }
    // Any unknown command, or a known one with the wrong number of arguments, ends here.
    return fail("usage: nibblers-e2e-host desktop|preview|preview-here|write-settings ...");
}
