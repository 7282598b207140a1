/*
 * Keeps only the first non-null exception given to it and ignores the rest. Its words come from
 * rethrowing it inside a local try, which turns a non-standard exception into a fixed phrase.
 */
#include "base/kept_failure.hpp"

namespace nib {

bool KeptFailure::keep(std::exception_ptr failure) noexcept {
    if (failure_ || !failure) return false;
    failure_ = std::move(failure);
    return true;
}

void KeptFailure::rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
}

std::string KeptFailure::what() const { return failure_ ? wordsOf(failure_) : std::string(); }

std::string KeptFailure::wordsOf(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unexpected error";
    }
}

}  // namespace nib
