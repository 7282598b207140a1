#pragma once
// Keeps exceptions out of GTK's C callbacks: every signal handler of the GTK dialogs runs inside
// one guard, which stops an exception there, keeps the first (base/kept_failure) and hands the
// words of each to the guard's reporter (in the settings program: standard error, a message
// dialog, the dialogs closed, and once their loops have returned a non-zero exit). No GTK header
// here, so that the guard is tested without a display.
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/kept_failure.hpp"

namespace nib::gtk {

class CallbackGuard {
    // (Defined first: the wrappers' return types are deduced from them.)
    template <class Handler, class Result, class Class, class... Arguments>
    auto wrap(Handler handler, Result (Class::*)(Arguments...) const) {
        return wrapped<Handler, Result, Arguments...>(std::move(handler));
    }
    template <class Handler, class Result, class Class, class... Arguments>
    auto wrap(Handler handler, Result (Class::*)(Arguments...)) {
        return wrapped<Handler, Result, Arguments...>(std::move(handler));
    }

    template <class Handler, class Result, class... Arguments>
    auto wrapped(Handler handler) {
        return [this, handler = std::move(handler)](Arguments... arguments) mutable -> Result {
            try {
                return handler(std::forward<Arguments>(arguments)...);
            } catch (...) {
                fail(std::current_exception());
            }
            if constexpr (!std::is_void_v<Result>) return Result{};
        };
    }

public:
    using Reporter = std::function<void(const std::string& what)>;

    explicit CallbackGuard(Reporter report) : report_(std::move(report)) {}

    // `handler`, wrapped: what it returns, or a default value once it has thrown. The wrapper
    // takes exactly the handler's parameters, so that libsigc++ sees the signal's signature.
    template <class Handler>
    auto operator()(Handler handler) {
        return wrap(std::move(handler), &Handler::operator());
    }

    // Runs `action` at once under the guard.
    void run(const std::function<void()>& action) { (*this)(action)(); }

    bool failed() const { return kept_.failed(); }
    // Rethrows the first failure; does nothing when there is none.
    void rethrowFailure() const { kept_.rethrow(); }

private:
    void fail(std::exception_ptr failure) noexcept {
        kept_.keep(failure);
        try {
            if (report_) report_(KeptFailure::wordsOf(failure));
        } catch (...) {
            // The reporter itself failed (no memory, no display): the kept failure still says so.
        }
    }

    Reporter report_;
    KeptFailure kept_;
};

}  // namespace nib::gtk
