// nibblers-preview-host: a small window with a 152 x 112 "monitor", as the system's screen-saver
// settings have, that shows a saver's preview ("/p <monitor>") so that it can be seen without
// Windows' own settings. Closing the window ends the preview; the host ends with the saver's
// exit code.
//
// Under Wine a window of one process shows nothing inside a window of another (the preview is
// there, but never drawn), so there the host shows the same preview code in its own process.
//
//   nibblers-preview-host <nibblers.scr>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "win32/dialogs/preview.hpp"

namespace {

constexpr int kMonitorWidth = 152;
constexpr int kMonitorHeight = 112;
constexpr int kMargin = 24;

bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

LRESULT CALLBACK frameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring saver = argv && count > 1 ? argv[1] : L"";
    LocalFree(argv);
    if (saver.empty()) {
        MessageBoxW(nullptr, L"usage: nibblers-preview-host <nibblers.scr>", L"Error!", MB_OK | MB_ICONSTOP);
        return 2;
    }

    WNDCLASSEXW frameClass{};
    frameClass.cbSize = sizeof frameClass;
    frameClass.lpfnWndProc = frameProcedure;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    frameClass.lpszClassName = L"NibblersPreviewHost";
    RegisterClassExW(&frameClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kMonitorWidth + 2 * kMargin, kMonitorHeight + 2 * kMargin};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window =
        CreateWindowExW(0, frameClass.lpszClassName, L"Nibblers preview", style, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    WNDCLASSEXW monitorClass = frameClass;
    monitorClass.lpfnWndProc = DefWindowProcW;
    monitorClass.lpszClassName = L"NibblersPreviewMonitor";
    RegisterClassExW(&monitorClass);
    const HWND monitor = CreateWindowExW(WS_EX_CLIENTEDGE, monitorClass.lpszClassName, L"",
                                         WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kMargin - 2, kMargin - 2,
                                         kMonitorWidth + 4, kMonitorHeight + 4, window, nullptr, instance, nullptr);
    if (!window || !monitor) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    if (underWine()) {
        SetWindowTextW(window, L"Nibblers preview (in this process: Wine)");
        return nib::win32::runPreview(instance, monitor) ? 0 : 1;
    }

    std::wstring commandLine = L"\"" + saver + L"\" /p " + std::to_wstring(reinterpret_cast<INT_PTR>(monitor));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(saver.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        MessageBoxW(window, (L"Cannot start " + saver).c_str(), L"Error!", MB_OK | MB_ICONSTOP);
        return 1;
    }
    CloseHandle(process.hThread);

    // Window events until the window is closed or the saver has ended.
    bool running = true;
    while (running) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) running = false;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (IsWindow(window)) DestroyWindow(window);
    // The saver ends by itself once its host window is gone.
    WaitForSingleObject(process.hProcess, 5000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
