#include "win32/callback_guard.hpp"

namespace nib::win32 {

void CallbackGuard::keep(std::exception_ptr failure) noexcept {
    // Ends the message loop that dispatched the callback, also from inside a modal loop (the
    // system's password dialog), which hands the quit on to the loop around it.
    if (kept_.keep(std::move(failure))) PostQuitMessage(1);
}

}  // namespace nib::win32
