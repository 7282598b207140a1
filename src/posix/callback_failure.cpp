#include "posix/callback_failure.hpp"

#include "base/kept_failure.hpp"

namespace nib::posix {
namespace {

// Process-wide, as the library's callbacks are: one loop per program.
KeptFailure kept;
void (*failureHook)(void*) = nullptr;
void* failureData = nullptr;

}  // namespace

void keepFailure(std::exception_ptr failure) noexcept {
    if (kept.keep(std::move(failure)) && failureHook) failureHook(failureData);
}

void setFailureHook(void (*hook)(void*), void* data) noexcept {
    failureHook = hook;
    failureData = data;
}

void rethrowKeptFailure() { std::exchange(kept, KeptFailure{}).rethrow(); }

}  // namespace nib::posix
