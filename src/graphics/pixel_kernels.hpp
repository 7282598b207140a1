#pragma once
// The innermost loops of drawing, written for whole vectors (base/vector_forms.hpp): the fused
// mask-and-frame blend of a drawing cell, and the search for the pixels a cell changes.
#include <cstdint>

#include "base/vector_forms.hpp"
#include "graphics/surface.hpp"

namespace nib {

// d[i] = (d[i] & a[i]) | o[i] for i < n.
void blendPixels(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n);
// The form of blendPixels this processor runs best, to call row after row without choosing again.
using BlendPixels = void (*)(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n);
BlendPixels bestBlend();

// Where a row of a drawing cell changes anything: [first, end) holds every i < n with
// (a[i] & kColorBits) != kColorBits or o[i] != 0 (a mask pixel that is not white, a frame pixel
// that is not black); first == end == n when there is none.
struct PixelSpan {
    std::int32_t first = 0;
    std::int32_t end = 0;
    bool operator==(const PixelSpan&) const = default;
};
PixelSpan changingSpan(const Pixel* a, const Pixel* o, std::int32_t n);

// The same with a chosen form, for tests: any of availableVectorForms().
void blendPixels(VectorForm form, Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n);
PixelSpan changingSpan(VectorForm form, const Pixel* a, const Pixel* o, std::int32_t n);

}  // namespace nib
