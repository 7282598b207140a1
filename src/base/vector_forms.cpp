/*
 * Lists the instruction-set forms this build and processor can run. Plain is always listed, SSE2
 * when the build targets it, and AVX2 when a run-time probe finds both AVX2 and popcnt.
 * bestVectorForm takes the last of that list on its first call and keeps it.
 */
#include "base/vector_forms.hpp"

namespace nib {
namespace {

#if defined(NIBBLERS_X86_DISPATCH)
// The AVX2 forms also count bits with popcnt, which every processor with AVX2 has.
bool hasAvx2() {
    // The probe runs once, in the static's initializer; __builtin_cpu_init has to run before
    // __builtin_cpu_supports is asked.
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    }();
    return avx2;
}
#endif

}  // namespace

std::vector<VectorForm> availableVectorForms() {
    std::vector<VectorForm> forms{VectorForm::Plain};
#if defined(__SSE2__)
    forms.push_back(VectorForm::Sse2);
#endif
#if defined(NIBBLERS_X86_DISPATCH)
    if (hasAvx2()) forms.push_back(VectorForm::Avx2);
#endif
    return forms;
}

VectorForm bestVectorForm() {
    // The last entry is the widest because availableVectorForms appends in widening order.
    static const VectorForm best = availableVectorForms().back();
    return best;
}

const char* vectorFormName(VectorForm form) {
    switch (form) {
    case VectorForm::Plain:
        return "plain";
    case VectorForm::Sse2:
        return "SSE2";
    case VectorForm::Avx2:
        return "AVX2";
    }
    return "?";
}

}  // namespace nib
