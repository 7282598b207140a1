#pragma once
// The instruction sets the innermost loops are written for: each kernel picks the widest form the
// processor offers (AVX2, SSE2, or plain words) once, at run time, and all forms give the same
// result. The kernels live with what they serve: the pixel kernels in graphics/, the collision
// kernels in screen/.
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// x86 with GCC or Clang: the AVX2 forms are compiled beside the others and chosen at run time.
#define NIBBLERS_X86_DISPATCH 1
#endif

namespace nib {

enum class VectorForm { Plain, Sse2, Avx2 };

// Every form this build and processor can run, the widest last.
std::vector<VectorForm> availableVectorForms();

// The widest of them.
VectorForm bestVectorForm();

// "plain", "SSE2" or "AVX2", for tests and measurements.
const char* vectorFormName(VectorForm form);

}  // namespace nib
