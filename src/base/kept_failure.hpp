#pragma once
// The first exception thrown where none may pass: inside a platform's callback (a window
// procedure, a timer, an X11, Wayland or GTK handler), between which and our code lies the
// platform's own C code that cannot be unwound through. The callback's work runs through a kept
// failure; once the platform's dispatch has returned, ordinary code rethrows what was kept, or
// reports it, and the program ends through its usual paths.
#include <exception>
#include <string>
#include <utility>

namespace nib {

class KeptFailure {
public:
    // Runs `work`, keeping what it throws; false when it threw.
    template <class Work>
    bool run(Work&& work) noexcept {
        try {
            std::forward<Work>(work)();
            return true;
        } catch (...) {
            keep(std::current_exception());
            return false;
        }
    }

    // Keeps `failure` when none is kept yet; true when it was the first.
    bool keep(std::exception_ptr failure) noexcept;

    bool failed() const noexcept { return failure_ != nullptr; }

    // Throws the kept failure again; nothing when there is none. The failure stays kept, so that
    // callbacks during the unwinding still see it.
    void rethrow() const;

    // The words of the kept failure: what() of a standard exception, "an unexpected error" for
    // anything else; empty when there is none.
    std::string what() const;

    // The words of any failure, as what() gives them.
    static std::string wordsOf(const std::exception_ptr& failure);

private:
    std::exception_ptr failure_;
};

}  // namespace nib
