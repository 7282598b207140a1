/*
 * Checks CallbackGuard::handle. It runs a window message's work and returns its answer. On a throw
 * it stores the first exception, posts a quit with exit code 1 and answers 0, and later messages
 * skip the work. rethrowFailure throws the stored exception again after the loop, and failed
 * reports whether one is stored. The last test drives a real message-only window, so the exception
 * is shown never to leave the window procedure.
 */
#include "win32/callback_guard.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace nib::win32 {
namespace {

// The quit message a failure posts, taken off this thread's queue: its exit code, or -1.
int takeQuit() {
    MSG message;
    int code = -1;
    // Drains the whole queue so leftover messages cannot leak into the next test on this thread;
    // the last quit seen wins.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) code = static_cast<int>(message.wParam);
    }
    return code;
}

std::string failureOf(const CallbackGuard& guard) {
    try {
        // rethrowFailure returns normally when nothing was stored.
        guard.rethrowFailure();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST(CallbackGuard, AnswersWithTheWorkWhileNothingThrows) {
    CallbackGuard guard;
    EXPECT_EQ(guard.handle(nullptr, WM_USER, 0, 0, [] { return LRESULT{42}; }), 42);
    EXPECT_FALSE(guard.failed());
    EXPECT_NO_THROW(guard.rethrowFailure());
    EXPECT_EQ(takeQuit(), -1);
}

TEST(CallbackGuard, KeepsTheFirstFailureEndsTheLoopAndLeavesLaterMessagesToTheDefault) {
    CallbackGuard guard;
    const LRESULT answer =
        guard.handle(nullptr, WM_USER, 0, 0, []() -> LRESULT { throw std::overflow_error("16-bit overflow"); });
    EXPECT_EQ(answer, 0);  // the default answer
    EXPECT_TRUE(guard.failed());
    // 1 is the exit code the failure posts.
    EXPECT_EQ(takeQuit(), 1);
    int calls = 0;
    guard.handle(nullptr, WM_USER, 0, 0, [&]() -> LRESULT {
        ++calls;
        throw std::runtime_error("a second failure");
    });
    // After a failure the work is not called at all, so neither its throw nor a second quit
    // happens.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(takeQuit(), -1);
    EXPECT_EQ(failureOf(guard), "16-bit overflow");
}

TEST(CallbackGuard, KeepsFailuresThatAreNoStandardExceptions) {
    CallbackGuard guard;
    guard.handle(nullptr, WM_USER, 0, 0, []() -> LRESULT { throw 7; });
    // Clears the queued quit so the window test's loop is not ended by it.
    takeQuit();
    // The stored exception keeps its own type, here int.
    EXPECT_THROW(guard.rethrowFailure(), int);
}

// A window whose procedure throws on WM_USER, through a guard: the throw stays inside the
// procedure, the message loop ends, and the failure comes out after it.
CallbackGuard* windowGuard = nullptr;

// A plain function pointer cannot capture, so the guard is reached through windowGuard. It must be
// set before the window is created, because creation already sends messages here.
LRESULT CALLBACK throwingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return windowGuard->handle(hwnd, message, wParam, lParam, [&]() -> LRESULT {
        if (message == WM_USER) throw std::runtime_error("Screen: the tick failed");
        return DefWindowProcW(hwnd, message, wParam, lParam);
    });
}

TEST(CallbackGuard, NothingCrossesAWindowProcedureAndTheLoopsOwnerRethrows) {
    CallbackGuard guard;
    windowGuard = &guard;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = throwingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NibblersGuardTest";
    RegisterClassExW(&windowClass);
    // HWND_MESSAGE makes a message-only window, which is never shown.
    const HWND window = CreateWindowExW(0, L"NibblersGuardTest", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                        windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    PostMessageW(window, WM_USER, 0, 0);
    PostMessageW(window, WM_USER, 0, 0);  // still queued when the first one fails
    int dispatched = 0;
    MSG message;
    // WM_QUIT is only retrieved after the other posted messages. Both WM_USER messages are
    // therefore dispatched, the second passing through the guard without its work, before
    // GetMessageW returns 0.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
        ++dispatched;
    }
    // message now holds the WM_QUIT, whose wParam carries the exit code the guard posted.
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(failureOf(guard), "Screen: the tick failed");
    DestroyWindow(window);
    // Empties the queue so nothing reaches a later test on this thread.
    takeQuit();
    // Cleared so no pointer to this test's guard outlives it.
    windowGuard = nullptr;
}

}  // namespace
}  // namespace nib::win32
