// The boundary between the system's callbacks and the dialogs: an exception thrown while a
// dialog answers a message never crosses the window procedure; the modal loop ends, gives the
// owner back, and the exception reaches the dialog's caller.
#include "dialogs/win32/dialog_support.hpp"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <stdexcept>

namespace nib::win32 {
namespace {

constexpr UINT kThrow = WM_APP + 7;

class ThrowingDialog : public DialogWindow {
public:
    ThrowingDialog() : DialogWindow(L"NibblersTestThrowingDialog", kBaseDpi) {}
    ~ThrowingDialog() override { destroy(); }

    void run(HWND owner, UINT message) {
        ASSERT_TRUE(create(DialogItem::settingsWindow, WS_POPUP | WS_CAPTION, 0, owner));
        layout(kBaseDpi);
        PostMessageW(hwnd_, message, 0, 0);
        runModal(owner, {});
    }
    HWND window() const { return hwnd_; }
    int answered = 0;

private:
    void layout(UINT) override {}
    LRESULT handle(UINT message, WPARAM, LPARAM, bool& handled) override {
        if (message == kThrow) throw std::runtime_error("the handler failed");
        if (message == WM_APP + 8) {
            ++answered;
            done_ = true;
        }
        handled = false;
        return 0;
    }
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

TEST(DialogWindow, AnExceptionInAHandlerEndsTheModalLoopAndReachesTheCaller) {
    const Owner owner;
    ThrowingDialog dialog;
    try {
        dialog.run(owner.get(), kThrow);
        FAIL() << "the exception did not reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the handler failed");
    }
    EXPECT_TRUE(IsWindowEnabled(owner.get())) << "the owner stayed disabled";
    EXPECT_FALSE(IsWindowVisible(dialog.window()));
    EXPECT_FALSE(callbackFailed()) << "the failure was kept after it was rethrown";
}

TEST(DialogWindow, WithoutAFailureTheLoopEndsWhenTheDialogIsDone) {
    const Owner owner;
    ThrowingDialog dialog;
    dialog.run(owner.get(), WM_APP + 8);
    EXPECT_EQ(dialog.answered, 1);
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

// A subclassed control's procedure: the same boundary.
LRESULT CALLBACK throwingControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    const auto fallback = [&] { return DefSubclassProc(hwnd, message, wParam, lParam); };
    return guardedCallback(
        [&]() -> LRESULT {
            if (message == kThrow) throw std::logic_error("the control failed");
            return fallback();
        },
        fallback);
}

TEST(GuardedCallback, KeepsTheFailureAndAnswersInItsPlaceUntilItIsRethrown) {
    const HWND control = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    SetWindowSubclass(control, throwingControl, 0, 0);
    EXPECT_EQ(SendMessageW(control, kThrow, 0, 0), 0);
    EXPECT_TRUE(callbackFailed());
    // Until the failure is rethrown, the system's own answer stands in for the handler.
    SetWindowTextW(control, L"12");
    EXPECT_EQ(GetWindowTextLengthW(control), 2);
    EXPECT_THROW(rethrowCallbackFailure(), std::logic_error);
    EXPECT_FALSE(callbackFailed());
    EXPECT_NO_THROW(rethrowCallbackFailure());
    RemoveWindowSubclass(control, throwingControl, 0);
    DestroyWindow(control);
}

}  // namespace
}  // namespace nib::win32
