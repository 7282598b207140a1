#pragma once
// libwayland calls listeners from C, where no exception may pass: every listener of the saver
// runs inside guarded(), which keeps the first failure; the loop rethrows it once libwayland's
// dispatch has returned.
#include <exception>
#include <utility>

namespace nib::wayland {

class ListenerGuard {
public:
    template <class F>
    void guarded(F f) noexcept {
        try {
            f();
        } catch (...) {
            if (!failure_) failure_ = std::current_exception();
        }
    }
    bool failed() const { return failure_ != nullptr; }
    void rethrowFailure() {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::exception_ptr failure_;
};

}  // namespace nib::wayland
