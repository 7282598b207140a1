#include "posix/callback_failure.hpp"

namespace nib::posix {
namespace {

// Process-wide, as the library's callbacks are: one loop per program.
std::exception_ptr kept;
void (*failureHook)(void*) = nullptr;
void* failureData = nullptr;

}  // namespace

void keepFailure(std::exception_ptr failure) noexcept {
    if (kept) return;
    kept = std::move(failure);
    if (failureHook) failureHook(failureData);
}

void setFailureHook(void (*hook)(void*), void* data) noexcept {
    failureHook = hook;
    failureData = data;
}

void rethrowKeptFailure() {
    if (!kept) return;
    std::exception_ptr failure = std::move(kept);
    kept = nullptr;
    std::rethrow_exception(failure);
}

}  // namespace nib::posix
