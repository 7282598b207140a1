#include "win32/callback_guard.hpp"

namespace nib::win32 {

void CallbackGuard::rethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

void CallbackGuard::keep(std::exception_ptr failure) noexcept {
    if (failure_) return;
    failure_ = std::move(failure);
    // Ends the message loop that dispatched the callback, also from inside a modal loop (the
    // system's password dialog), which hands the quit on to the loop around it.
    PostQuitMessage(1);
}

}  // namespace nib::win32
