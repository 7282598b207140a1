#pragma once
// libwayland calls listeners from C, where no exception may pass: every listener of the saver
// runs inside guarded(), whose kept failure the loop rethrows once libwayland's dispatch has
// returned.
#include "base/kept_failure.hpp"

namespace nib::wayland {

class ListenerGuard {
public:
    template <class F>
    void guarded(F f) noexcept {
        failure_.run(f);
    }
    bool failed() const { return failure_.failed(); }
    void rethrowFailure() const { failure_.rethrow(); }

private:
    KeptFailure failure_;
};

}  // namespace nib::wayland
