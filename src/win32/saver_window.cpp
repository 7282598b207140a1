#include "win32/saver_window.hpp"

#include <windowsx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "win32/capture.hpp"
#include "win32/gdi.hpp"
#include "screen/ending_rules.hpp"
#include "screen/run_setup.hpp"
#include "win32/callback_guard.hpp"
#include "win32/resources.hpp"
#include "win32/saver_services.hpp"

namespace nib::win32 {

namespace {

const wchar_t* const kClassName = L"NibblersScreen";
constexpr UINT_PTR kAnimationTimer = 1;
// WM_SYSCOMMAND's low four bits are the system's own; the command is in the rest.
constexpr WPARAM kSystemCommandBits = 0xFFF0;

// The system hears "a saver runs" from construction on. The orderly close gives the task-switch
// keys back; a start-up that fails half-way gives them back through the destructor.
class TaskKeys {
public:
    TaskKeys() { disableTaskKeys(false); }
    ~TaskKeys() { restore(); }
    TaskKeys(const TaskKeys&) = delete;
    TaskKeys& operator=(const TaskKeys&) = delete;
    void restore() {
        if (std::exchange(running_, false)) disableTaskKeys(true);
    }

private:
    bool running_ = true;
};

// The window handle. Its messages stop reaching the owner once the owner goes.
class OwnedWindow {
public:
    OwnedWindow() = default;
    ~OwnedWindow() {
        if (!hwnd_) return;
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        if (!leftToProcessEnd_) DestroyWindow(hwnd_);
    }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;
    HWND get() const { return hwnd_; }
    void set(HWND hwnd) { hwnd_ = hwnd; }
    void forget() { hwnd_ = nullptr; }
    // Hiding a shown full-screen window makes Wine wait for a window manager to confirm it, two
    // seconds when there is none; the system removes the window with the process at once, and
    // the process ends right after the saver.
    void leaveToProcessEnd() { leftToProcessEnd_ = true; }

private:
    HWND hwnd_ = nullptr;
    bool leftToProcessEnd_ = false;
};

// The saver window's frame target: its DIB section, shown by copying rectangles to the window.
class WindowFrame final : public FrameTarget {
public:
    WindowFrame(HWND window, DibSection section) : window_(window), section_(std::move(section)) {}

    SurfaceView acquire() override {
        GdiFlush();  // GDI may still be reading the section for the last frame's copies
        return section_.view();
    }
    void present(std::span<const Rect> changed) override {
        if (changed.empty()) return;
        const WindowDC dc(window_);
        for (const Rect& r : changed) BitBlt(dc.get(), r.x, r.y, r.w, r.h, section_.dc(), r.x, r.y, SRCCOPY);
    }
    // WM_PAINT's part of the frame, onto the paint DC.
    void paint(HDC dc, const RECT& r) const {
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, section_.dc(), r.left, r.top, SRCCOPY);
    }

private:
    HWND window_;
    DibSection section_;
};

class SaverWindow {
public:
    SaverWindow(HINSTANCE instance, const Settings& settings, const PlatformHooks& platform);
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    // The saver's life: returns when the window has closed. A failure inside a message handler
    // ends it too, and is thrown from here.
    void run();

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createWindow(HINSTANCE instance);
    void tick();
    void paint();
    void requestClose();

    TaskKeys taskKeys_;  // first: telling the system comes before everything else
    std::int32_t interval_;
    Rect desktop_;
    OwnedWindow window_;
    HCURSOR pointer_ = nullptr;
    std::unique_ptr<WindowFrame> frame_;  // before run_, which composes into its pixels
    std::unique_ptr<SaverRun> run_;
    EndingRules rules_;
    bool askingPassword_ = false;
    CallbackGuard guard_;
};

SaverWindow::SaverWindow(HINSTANCE instance, const Settings& settings, const PlatformHooks& platform)
    : interval_(settings.interval), desktop_(virtualDesktop()) {
    createWindow(instance);
    setTopmost(window_.get(), true);
    // Still hidden, so the photograph shows the desktop and not us.
    Surface desktop = captureScreen();
    DibSection section;
    {
        const WindowDC screenDC(window_.get());
        section = DibSection(desktop_.w, desktop_.h, screenDC.get());
    }
    if (!section)
        throw std::runtime_error("Win32: no memory for a frame of " + std::to_string(desktop_.w) + " x " +
                                 std::to_string(desktop_.h) + " pixels");
    // Every frame, the first one too, is composed straight into the section the window is
    // painted from.
    frame_ = std::make_unique<WindowFrame>(window_.get(), std::move(section));
    run_ = prepareRun(platform, {settings, std::nullopt}, std::move(desktop), *frame_);
}

void SaverWindow::createWindow(HINSTANCE instance) {
    pointer_ = LoadCursorW(instance, MAKEINTRESOURCEW(IDC_INVISIBLE));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = pointer_;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_NIBBLERS));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered

    // A tool window stays out of the taskbar and the task switcher.
    const HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"Nibblers!", WS_POPUP, desktop_.x,
                                      desktop_.y, desktop_.w, desktop_.h, nullptr, nullptr, instance, this);
    if (!hwnd)
        throw std::runtime_error("Win32: the saver window could not be created (error " +
                                 std::to_string(GetLastError()) + ")");
    window_.set(hwnd);
}

void SaverWindow::run() {
    ShowWindow(window_.get(), SW_SHOW);
    SetForegroundWindow(window_.get());
    UpdateWindow(window_.get());
    SetTimer(window_.get(), kAnimationTimer, static_cast<UINT>(interval_ > 0 ? interval_ : 1), nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    guard_.rethrowFailure();
}

LRESULT CALLBACK SaverWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<SaverWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->run_) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->guard_.handle(hwnd, message, wParam, lParam, [&] { return self->handle(message, wParam, lParam); });
}

LRESULT SaverWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = window_.get();
    switch (message) {
    case WM_TIMER:
        if (wParam == kAnimationTimer) tick();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the frame covers everything
    case WM_SETCURSOR:
        SetCursor(pointer_);  // null when the resource is missing: no pointer either way
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (rules_.keyDown()) requestClose();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        if (rules_.click()) requestClose();
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (rules_.wheel()) requestClose();
        return 0;
    case WM_MOUSEMOVE:
        if (rules_.mouseMove(static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)))) {
            requestClose();
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & kSystemCommandBits) == SC_SCREENSAVE) return 0;  // this is the saver already
        break;
    case WM_CLOSE:
        requestClose();
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kAnimationTimer);
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        window_.forget();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void SaverWindow::tick() { run_->screen().animate(); }

void SaverWindow::paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window_.get(), &ps);
    frame_->paint(dc, ps.rcPaint);
    EndPaint(window_.get(), &ps);
}

void SaverWindow::requestClose() {
    // Input that arrives while the password dialog is open does not ask again.
    if (askingPassword_ || !window_.get()) return;
    askingPassword_ = true;
    const bool mayClose = mayCloseSaver(window_.get());
    askingPassword_ = false;
    if (!mayClose) return;  // refused: the saver carries on
    taskKeys_.restore();
    KillTimer(window_.get(), kAnimationTimer);
    window_.leaveToProcessEnd();
    PostQuitMessage(0);
}

}  // namespace

void runSaver(HINSTANCE instance, const Settings& settings, const PlatformHooks& platform) {
    SaverWindow saver(instance, settings, platform);
    saver.run();
}

}  // namespace nib::win32
