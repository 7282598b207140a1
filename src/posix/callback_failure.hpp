#pragma once
// A failure inside a C library's callback (GLib's main loop, GIO's D-Bus, libwayland) must not
// unwind through the library's frames: the callback keeps it, the loop is asked to end, and the
// program rethrows it once the loop has returned.
#include <exception>
#include <utility>

namespace nib::posix {

// The first failure kept; later ones are dropped. The hook (say, quitting the main loop) runs
// once a failure is kept.
void keepFailure(std::exception_ptr failure) noexcept;
void setFailureHook(void (*hook)(void*), void* data) noexcept;
// Rethrows the kept failure, if any, and forgets it.
void rethrowKeptFailure();

// Runs `body`, keeping what it throws.
template <typename Body>
void guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        keepFailure(std::current_exception());
    }
}

}  // namespace nib::posix
