// The boundary between the system's callbacks and the dialogs: an exception thrown while a
// dialog, or one of the controls it subclasses, answers a message never crosses the window
// procedure; the modal loop ends, gives the owner back, and the exception reaches the dialog's
// caller. A quit meant for the caller's loop is handed on to it.
#include "win32/dialogs/dialog_support.hpp"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <stdexcept>

namespace nib::win32 {
namespace {

constexpr UINT kThrow = WM_APP + 7;
constexpr UINT kFinish = WM_APP + 8;
constexpr UINT kQuit = WM_APP + 9;

class TestDialog : public DialogWindow {
public:
    TestDialog() : DialogWindow(L"NibblersTestDialog", kBaseDpi) {}
    ~TestDialog() override { destroy(); }

    // Shows the dialog with one subclassed text box, posts `message` to `target` and runs the
    // dialog until it ends.
    void run(HWND owner, UINT message, bool toTheBox) {
        ASSERT_TRUE(create(DialogItem::settingsWindow, WS_POPUP | WS_CAPTION, 0, owner));
        box_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        SetWindowSubclass(box_, boxProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        PostMessageW(toTheBox ? box_ : hwnd_, message, 0, 0);
        runModal(owner, {});
    }
    HWND window() const { return hwnd_; }
    int finished = 0;

private:
    void layout(UINT) override {}
    LRESULT handle(UINT message, WPARAM, LPARAM, bool& handled) override {
        if (message == kThrow) throw std::runtime_error("the dialog failed");
        if (message == kFinish) {
            ++finished;
            done_ = true;
        }
        if (message == kQuit) PostQuitMessage(5);
        handled = false;
        return 0;
    }

    static LRESULT CALLBACK boxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR data) {
        return reinterpret_cast<TestDialog*>(data)->guard().handle(hwnd, message, wParam, lParam, [&]() -> LRESULT {
            if (message == kThrow) throw std::logic_error("the box failed");
            if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, boxProcedure, 0);
            return DefSubclassProc(hwnd, message, wParam, lParam);
        });
    }

    HWND box_ = nullptr;
};

class Owner {
public:
    Owner()
        : window_(CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~Owner() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_;
};

// The quit a message loop would find next, if any (and takes it away).
bool quitPending(int& code) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            code = static_cast<int>(msg.wParam);
            return true;
        }
    }
    return false;
}

TEST(DialogWindow, AnExceptionInTheDialogsHandlerReachesTheCaller) {
    const Owner owner;
    TestDialog dialog;
    EXPECT_THROW(dialog.run(owner.get(), kThrow, false), std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(owner.get())) << "the owner stayed disabled";
    EXPECT_FALSE(IsWindowVisible(dialog.window()));
    int code = 0;
    EXPECT_FALSE(quitPending(code)) << "the guard's quit was handed on to the caller's loop";
}

TEST(DialogWindow, AnExceptionInASubclassedControlReachesTheCaller) {
    const Owner owner;
    TestDialog dialog;
    EXPECT_THROW(dialog.run(owner.get(), kThrow, true), std::logic_error);
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
    EXPECT_FALSE(IsWindowVisible(dialog.window()));
}

TEST(DialogWindow, EndsWhenTheDialogIsDone) {
    const Owner owner;
    TestDialog dialog;
    EXPECT_NO_THROW(dialog.run(owner.get(), kFinish, false));
    EXPECT_EQ(dialog.finished, 1);
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

TEST(DialogWindow, HandsAQuitOnToTheCallersLoop) {
    const Owner owner;
    TestDialog dialog;
    EXPECT_NO_THROW(dialog.run(owner.get(), kQuit, false));
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
    int code = 0;
    ASSERT_TRUE(quitPending(code));
    EXPECT_EQ(code, 5);
}

}  // namespace
}  // namespace nib::win32
