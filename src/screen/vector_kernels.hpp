#pragma once
// The two innermost loops of a tick, written for whole vectors: the contact test of collision
// avoidance and the fused mask-and-frame blend of drawing. Each picks the widest form the
// processor offers (AVX2, SSE2, or plain words) once, at run time; all forms give the same result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface.hpp"

namespace nib {

// The packed form of the contact test: a position is one 32-bit word, left in the low half and top
// in the high half, each 16 signed bits; a radius sits in the low half. Offsets and sums of radii
// are then computed in 16-bit lanes, so each operand must stay within kMaxPackedOperand in
// magnitude: the difference or sum of two of them then fits 16 signed bits.
inline constexpr int kHalfWordBits = 16;
inline constexpr std::uint32_t kLowHalf = 0xFFFFu;
inline constexpr std::int32_t kMaxPackedOperand = 16383;

constexpr std::uint32_t packPosition(std::int16_t left, std::int16_t top) {
    return static_cast<std::uint16_t>(left) | (std::uint32_t{static_cast<std::uint16_t>(top)} << kHalfWordBits);
}
constexpr std::int32_t lowHalf(std::uint32_t packed) { return static_cast<std::int16_t>(packed & kLowHalf); }
constexpr std::int32_t highHalf(std::uint32_t packed) { return static_cast<std::int16_t>(packed >> kHalfWordBits); }

// Positions packed as (left in the low 16 bits, top in the high 16 bits) and radii in the low 16
// bits (high bits 0); every offset between two positions and every sum of two radii must fit 16
// signed bits. Writes the entries k (in ascending order) with index[k] != self, sum of radii > 0
// and squared distance < squared sum to `out`, which must have room for count + 8 entries;
// returns how many.
std::size_t packedContacts(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                           std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius, std::int32_t self,
                           std::int32_t* out);

// The same test, writing for each entry in contact, instead of k, the offset
// middle + (ownTop - top) * side + (left - ownLeft): its place in a table laid out by offset
// (|side| must fit 16 signed bits).
std::size_t packedContactOffsets(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                                 std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius,
                                 std::int32_t self, std::int32_t side, std::int32_t middle, std::int32_t* out);

// d[i] = (d[i] & a[i]) | o[i] for i < n.
void blendPixels(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n);
// The form of blendPixels this processor runs best, to call row after row without choosing again.
using BlendPixels = void (*)(Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n);
BlendPixels bestBlend();

// The same with a chosen form, for tests: every form this build and processor can run.
enum class VectorForm { Plain, Sse2, Avx2 };
std::vector<VectorForm> availableVectorForms();
std::size_t packedContacts(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                           const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                           std::int32_t ownRadius, std::int32_t self, std::int32_t* out);
std::size_t packedContactOffsets(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                                 const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                                 std::int32_t ownRadius, std::int32_t self, std::int32_t side, std::int32_t middle,
                                 std::int32_t* out);
void blendPixels(VectorForm form, Pixel* d, const Pixel* a, const Pixel* o, std::int32_t n);

}  // namespace nib
