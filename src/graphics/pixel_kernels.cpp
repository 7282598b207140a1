/*
 * Implements the blend and the changing-span search as a plain loop, as SSE2 over four pixels and
 * as AVX2 over eight. SSE2 is built only with __SSE2__; AVX2 is built only with
 * NIBBLERS_X86_DISPATCH and marked target("avx2"), so the rest of the file needs no such flag.
 * Each vector loop handles whole vectors and leaves the tail to the plain loop. The processor's
 * best form is looked up once, then used by changingSpan and handed out by bestBlend as a function
 * pointer.
 */
#include "graphics/pixel_kernels.hpp"

#include <bit>
#include <cstddef>

#if defined(NIBBLERS_X86_DISPATCH)
#include <immintrin.h>
#elif defined(__SSE2__)
// Elsewhere (WebAssembly with -msse2 -msimd128) only the SSE2 kernels, through their own header.
#include <emmintrin.h>
#endif

namespace nib {
namespace {

// A function-local static is initialised once, so bestVectorForm is asked only on the first call.
VectorForm bestForm() {
    static const VectorForm best = bestVectorForm();
    return best;
}

// Starts at `from` so that the vector kernels can hand over their leftover pixels.
void blendPlain(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t from, std::int32_t n) {
    for (std::int32_t i = from; i < n; ++i) d[i] = (d[i] & a[i]) | o[i];
}

// A pixel changes nothing only when its mask has every colour bit set and its frame is 0, since (d
// & a) | o then keeps d's colour bits.
bool changes(Pixel a, Pixel o) { return (a & kColorBits) != kColorBits || o != 0; }

// The span within [from, to), scanning one pixel at a time.
PixelSpan spanPlain(const Pixel* a, const Pixel* o, std::int32_t from, std::int32_t to, std::int32_t n) {
    std::int32_t first = from;
    while (first < to && !changes(a[first], o[first])) ++first;
    // A row with no change in [from, to) gives {n, n}, not {to, to}, as the header promises.
    if (first == to) return {n, n};
    // The backward scan needs no bound, because it stops at `first` at the latest, which is known
    // to change.
    std::int32_t last = to - 1;
    while (!changes(a[last], o[last])) --last;
    return {first, last + 1};
}

// The span that starts at `first`, the first changing pixel: its end is looked for from the
// row's end, `lanes` pixels at a time while they lie at or past `first`, then one at a time.
template <typename LastChange>
PixelSpan finishSpan(const Pixel* a, const Pixel* o, std::int32_t first, std::int32_t n, std::int32_t lanes,
                     LastChange lastChange) {
    // Blocks are tested from the row's end, each starting at back - lanes; a block that would
    // start before `first` is left to the pixel loop. With n = 10, lanes = 4 and first = 5, the
    // block at 6 is tested. If it has no change, back becomes 6, the block at 2 is skipped, and
    // only pixel 5 is scanned.
    std::int32_t back = n;
    for (; back - lanes >= first; back -= lanes) {
        const std::int32_t last = lastChange(back - lanes);
        // lastChange gives the highest changing lane, so the span ends one past it. A change in
        // lane 2 of the block at 6 ends the span at 9.
        if (last >= 0) return {first, back - lanes + last + 1};
    }
    // The first changing pixel lies in [first, back), so the scan ends there at the latest.
    std::int32_t last = back - 1;
    while (!changes(a[last], o[last])) --last;
    return {first, last + 1};
}

#if defined(__SSE2__)
// 32-bit lanes per vector.
constexpr std::size_t kSse2Lanes = 4;

// Loads and stores are unaligned, so rows need no particular alignment. The plain loop finishes
// the last n % 4 pixels.
void blendSse2(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + static_cast<std::int32_t>(kSse2Lanes) <= n; i += static_cast<std::int32_t>(kSse2Lanes)) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i ov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(dv, av), ov));
    }
    blendPlain(d, a, o, i, n);
}

// Per lane of four pixels at i, whether it changes anything, as the low four bits.
int changeBitsSse2(const Pixel* a, const Pixel* o, std::int32_t i) {
    // OR-ing the mask with every non-colour bit makes a lane all ones exactly when its colour bits
    // are set, and the frame is compared with zero. movemask takes each 32-bit lane's sign bit, so
    // the inverted bits mark changing lanes: lanes 1 and 3 changing give 0b1010.
    const __m128i top = _mm_set1_epi32(static_cast<std::int32_t>(~kColorBits));
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i white =
        _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), top), ones);
    const __m128i black =
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i)), _mm_setzero_si128());
    return ~_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(white, black))) & 0xF;
}

PixelSpan spanSse2(const Pixel* a, const Pixel* o, std::int32_t n) {
    constexpr auto lanes = static_cast<std::int32_t>(kSse2Lanes);
    std::int32_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        const int bits = changeBitsSse2(a, o, i);
        if (bits != 0) {
            // The first change is the lowest set bit of the first block that has any, so bits
            // 0b0100 at i = 8 give 10. The lambda reports the highest set bit, bit_width - 1, for
            // finishSpan's backward search.
            return finishSpan(a, o, i + std::countr_zero(static_cast<unsigned>(bits)), n, lanes, [&](std::int32_t at) {
                const int back = changeBitsSse2(a, o, at);
                return back == 0 ? -1 : std::bit_width(static_cast<unsigned>(back)) - 1;
            });
        }
    }
    // When no whole block changes, the plain loop scans the tail after i and also returns {n, n}
    // if that has none.
    return spanPlain(a, o, i, n, n);
}
#endif

#if defined(NIBBLERS_X86_DISPATCH)
constexpr std::size_t kAvx2Lanes = 8;

// Eight pixels at a time, then one four-pixel SSE2 step, so at most three pixels reach the plain
// loop.
__attribute__((target("avx2"))) void blendAvx2(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + static_cast<std::int32_t>(kAvx2Lanes) <= n; i += static_cast<std::int32_t>(kAvx2Lanes)) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i ov = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_and_si256(dv, av), ov));
    }
    if (i + static_cast<std::int32_t>(kSse2Lanes) <= n) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i ov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(dv, av), ov));
        i += static_cast<std::int32_t>(kSse2Lanes);
    }
    blendPlain(d, a, o, i, n);
}

__attribute__((target("avx2"))) int changeBitsAvx2(const Pixel* a, const Pixel* o, std::int32_t i) {
    const __m256i top = _mm256_set1_epi32(static_cast<std::int32_t>(~kColorBits));
    const __m256i ones = _mm256_set1_epi32(-1);
    const __m256i white =
        _mm256_cmpeq_epi32(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)), top), ones);
    const __m256i black =
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i)), _mm256_setzero_si256());
    return ~_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(white, black))) & 0xFF;
}

__attribute__((target("avx2"))) PixelSpan spanAvx2(const Pixel* a, const Pixel* o, std::int32_t n) {
    constexpr auto lanes = static_cast<std::int32_t>(kAvx2Lanes);
    std::int32_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        const int bits = changeBitsAvx2(a, o, i);
        if (bits != 0) {
            return finishSpan(a, o, i + std::countr_zero(static_cast<unsigned>(bits)), n, lanes, [&](std::int32_t at) {
                const int back = changeBitsAvx2(a, o, at);
                return back == 0 ? -1 : std::bit_width(static_cast<unsigned>(back)) - 1;
            });
        }
    }
    return spanPlain(a, o, i, n, n);
}
#endif

}  // namespace

// Each case exists only when its kernel is compiled; a form not built here falls to the plain
// loop.
void blendPixels(VectorForm form, Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n) {
    switch (form) {
#if defined(NIBBLERS_X86_DISPATCH)
    case VectorForm::Avx2:
        blendAvx2(d, a, o, n);
        return;
#endif
#if defined(__SSE2__)
    case VectorForm::Sse2:
        blendSse2(d, a, o, n);
        return;
#endif
    default:
        blendPlain(d, a, o, 0, n);
        return;
    }
}

PixelSpan changingSpan(VectorForm form, const Pixel* a, const Pixel* o, std::int32_t n) {
    switch (form) {
#if defined(NIBBLERS_X86_DISPATCH)
    case VectorForm::Avx2:
        return spanAvx2(a, o, n);
#endif
#if defined(__SSE2__)
    case VectorForm::Sse2:
        return spanSse2(a, o, n);
#endif
    default:
        return spanPlain(a, o, 0, n, n);
    }
}

PixelSpan changingSpan(const Pixel* a, const Pixel* o, std::int32_t n) { return changingSpan(bestForm(), a, o, n); }

void blendPixels(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n) { bestBlend()(d, a, o, n); }

BlendPixels bestBlend() {
    // Chosen once and kept as a plain function pointer. The plain case wraps blendPlain, which
    // takes an extra start, in a captureless lambda that unary + turns into a pointer.
    static const BlendPixels best = [] {
        switch (bestForm()) {
#if defined(NIBBLERS_X86_DISPATCH)
        case VectorForm::Avx2:
            return &blendAvx2;
#endif
#if defined(__SSE2__)
        case VectorForm::Sse2:
            return &blendSse2;
#endif
        default:
            return +[](Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n) { blendPlain(d, a, o, 0, n); };
        }
    }();
    return best;
}

}  // namespace nib
