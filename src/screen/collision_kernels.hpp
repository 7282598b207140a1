#pragma once
// The innermost loops of a tick, written for whole vectors (base/vector_forms.hpp): the contact
// test of collision avoidance and the following of its turns.
#include <cstddef>
#include <cstdint>

#include "base/vector_forms.hpp"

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

// Where a neighbour at (left - ownLeft, top - ownTop) = (dx, dy) lies in a table laid out by
// offset: middle + dx * step - dy * side. step and side must fit 16 signed bits.
struct TablePlace {
    std::int32_t step = 1;
    std::int32_t side = 0;
    std::int32_t middle = 0;
};

// The same test, writing for each entry in contact, instead of k, its place in the table.
std::size_t packedContactOffsets(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                                 std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius,
                                 std::int32_t self, const TablePlace& place, std::int32_t* out);

// The contact test when every nibbler has the same collision radius: the entries k < count whose
// squared distance from ownPosition lies below reachSquared (the squared sum of the radii, which
// must be positive), written in ascending order as their places in the table. The nibbler
// itself must not be among the entries. `out` must have room for count + 8 entries; returns how
// many.
std::size_t nearOffsets(const std::uint32_t* position, std::size_t count, std::uint32_t ownPosition,
                        std::int32_t reachSquared, const TablePlace& place, std::int32_t* out);

// The heading after a run of turns in order, each looked up in a table: contact m's map starts
// at maps + classOf[offsets[m]] * stride, or at maps + offsets[m] when classOf is null, and holds
// at c the heading after the turn from heading c. `heading` and every map entry must lie below
// `stride`. Maps of 16 or 32 entries are followed for every start heading at once
// with byte shuffles, which takes the heading off the chain of dependent loads.
std::int32_t followTurns(const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                         const std::int32_t* offsets, std::size_t count, std::int32_t heading);

// The same with a chosen form, for tests: any of availableVectorForms().
std::size_t packedContacts(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                           const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                           std::int32_t ownRadius, std::int32_t self, std::int32_t* out);
std::size_t packedContactOffsets(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                                 const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                                 std::int32_t ownRadius, std::int32_t self, const TablePlace& place, std::int32_t* out);
std::size_t nearOffsets(VectorForm form, const std::uint32_t* position, std::size_t count, std::uint32_t ownPosition,
                        std::int32_t reachSquared, const TablePlace& place, std::int32_t* out);
std::int32_t followTurns(VectorForm form, const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                         const std::int32_t* offsets, std::size_t count, std::int32_t heading);

}  // namespace nib
