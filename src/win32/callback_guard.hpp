#pragma once
// No exception may leave a window procedure or a timer callback: between DispatchMessage and the
// callback lies the system's own code, which cannot be unwound through. Each such callback does
// its work through a CallbackGuard instead. The guard keeps the first failure (base/kept_failure),
// answers every later message of its callbacks the default way, and tells the message loop to
// end. The loop's owner then calls rethrowFailure(), so that the error leaves through ordinary
// code: the owners' destructors restore what the program changed (the task-switch keys, the
// pointer, the window) and WinMain reports it, on standard error or in a message box, and ends
// with exit code 1.
#include <windows.h>

#include <exception>
#include <utility>

#include "base/kept_failure.hpp"

namespace nib::win32 {

class CallbackGuard {
public:
    // The answer of `work` (an LRESULT) to this message, or the default answer once anything
    // has thrown.
    template <class Work>
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Work&& work) noexcept {
        if (!kept_.failed()) {
            try {
                return std::forward<Work>(work)();
            } catch (...) {
                keep(std::current_exception());
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    bool failed() const { return kept_.failed(); }
    // Rethrows the kept failure; does nothing when there is none.
    void rethrowFailure() const { kept_.rethrow(); }

private:
    void keep(std::exception_ptr failure) noexcept;

    KeptFailure kept_;
};

}  // namespace nib::win32
