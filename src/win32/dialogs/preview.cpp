#include "win32/dialogs/preview.hpp"

#include "graphics/builtin_pictures.hpp"
#include "win32/gdi.hpp"
#include "win32/callback_guard.hpp"

namespace nib::win32 {

namespace {

const wchar_t* const kClassName = L"NibblersPreview";
constexpr DWORD kHostWatchMs = 100;
// The picture is centred in this area at the window's top-left corner, whatever the window's size.
constexpr int kAreaWidth = 152;
constexpr int kAreaHeight = 112;

bool running = false;  // previewRunning: the one process-wide flag of this mode
CallbackGuard guard;   // for the preview window's procedure

// The preview picture, with the face colour showing through its transparent pixels.
struct PreviewPicture {
    DibSection image;
    int left = 0;
    int top = 0;
};

PreviewPicture makePicture() {
    const Surface picture = previewPicture(pixelFromColorRef(static_cast<std::int32_t>(GetSysColor(COLOR_3DFACE))));
    PreviewPicture out{DibSection(picture.width(), picture.height()), (kAreaWidth - picture.width()) / 2,
                       (kAreaHeight - picture.height()) / 2};
    out.image.copyFrom(picture, picture.bounds());
    return out;
}

LRESULT handlePreview(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* picture = reinterpret_cast<PreviewPicture*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new PreviewPicture(makePicture())));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        if (picture && picture->image) {
            BitBlt(dc, picture->left, picture->top, picture->image.width(), picture->image.height(),
                   picture->image.dc(), 0, 0, SRCCOPY);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // the settings window keeps the focus
    case WM_DESTROY:
        running = false;
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        delete picture;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK previewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return guard.handle(hwnd, message, wParam, lParam, [&] { return handlePreview(hwnd, message, wParam, lParam); });
}

}  // namespace

bool previewRunning() { return running; }

HWND showInPreview(HINSTANCE instance, HWND parent) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = previewProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

    RECT client{};
    GetClientRect(parent, &client);
    running = true;
    const HWND preview = CreateWindowExW(0, kClassName, L"Nibblers - Preview", WS_CHILD, 0, 0, client.right,
                                         client.bottom, parent, nullptr, instance, nullptr);
    if (!preview) {
        running = false;
        return nullptr;
    }
    SetWindowPos(preview, nullptr, 0, 0, client.right, client.bottom, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    return preview;
}

bool runPreview(HINSTANCE instance, HWND parent) {
    if (!parent || !IsWindow(parent)) return false;
    const HWND preview = showInPreview(instance, parent);
    if (!preview) return false;
    while (previewRunning()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kHostWatchMs, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                if (guard.failed() && IsWindow(preview)) DestroyWindow(preview);  // off the host's window first
                guard.rethrowFailure();
                return true;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // A host that dies (its process killed) can take our window with it without a word to
        // us (so it seems under Wine): watch both windows instead of waiting to be told.
        if (previewRunning() && (!IsWindow(preview) || !IsWindow(parent))) {
            if (IsWindow(preview)) DestroyWindow(preview);
            running = false;
        }
    }
    return true;
}

}  // namespace nib::win32
