/*
 * Finds, among entries whose positions pack x in the low and y in the high 16-bit half of a word,
 * those touching one's own circle or within a reach, and follows a run of heading maps to a final
 * heading. Each job has a plain loop and SSE2 and AVX2 kernels; kernels take whole groups of four
 * or eight lanes, then pass the rest and the count found so far to the plain loop. Results are
 * packed: each candidate is stored at out[found], and found advances only on a hit, so out needs
 * room for count values. Entry points without a form use bestForm().
 */
#include "screen/collision_kernels.hpp"

#include <array>
#include <bit>

#if defined(NIBBLERS_X86_DISPATCH)
#include <immintrin.h>
#elif defined(__SSE2__)
// Elsewhere (WebAssembly with -msse2 -msimd128) only the SSE2 kernels, through their own header.
#include <emmintrin.h>
#endif

namespace nib {
namespace {

constexpr std::size_t kFewTurns = 4;

VectorForm bestForm() {
    // A function-local static: bestVectorForm() runs once, on first use, and later calls return
    // the same form.
    static const VectorForm best = bestVectorForm();
    return best;
}

#if defined(__SSE2__) || defined(NIBBLERS_X86_DISPATCH)
// (dx, dy) . (step, -side): the weights of the table place as a pair of 16-bit lanes.
constexpr std::int32_t placeWeights(const TablePlace& place) {
    // Example: step 1 and side 40 give low lane 1 and high lane -40, so a multiply-add with (dx,
    // dy) = (3, 2) yields 3 - 80 = -77, as placeOf does before adding middle.
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(place.step) |
                                     (static_cast<std::uint32_t>(-place.side) << kHalfWordBits));
}
#endif

// The scalar form of the table place: with middle 100, step 1 and side 40, the offset (3, 2) lands
// at 100 + 3 - 80 = 23.
std::int32_t placeOf(const TablePlace& place, std::int32_t dx, std::int32_t dy) {
    return place.middle + dx * place.step - dy * place.side;
}

// What a contact writes: its entry k, or its table place.
struct Output {
    // False by default: the entry's index k is written instead of a table place.
    bool offsets = false;
    TablePlace place;
};

std::size_t contactsPlain(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                          std::size_t begin, std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius,
                          std::int32_t self, const Output& output, std::int32_t* out, std::size_t found) {
    const std::int32_t ax = lowHalf(ownPosition), ay = highHalf(ownPosition);
    const std::int32_t ar = lowHalf(static_cast<std::uint32_t>(ownRadius));
    for (std::size_t k = begin; k < count; ++k) {
        // Only the low halves of the radii are added here, while the vector kernels square whole
        // words as (sum, high) pairs, so both agree only when the high halves of radius words are
        // zero.
        const std::int32_t sum = ar + lowHalf(static_cast<std::uint32_t>(radius[k]));
        const std::int32_t dx = lowHalf(position[k]) - ax;
        const std::int32_t dy = highHalf(position[k]) - ay;
        // Written before the test, without a branch: a miss leaves its value at out[found], where
        // the next candidate overwrites it.
        out[found] = output.offsets ? placeOf(output.place, dx, dy) : static_cast<std::int32_t>(k);
        // A contact needs a positive radius sum, a distance strictly below it and another index:
        // radii 3 and 2 with (dx, dy) = (3, 3) give 18 < 25, a contact; (3, 4) gives 25, none.
        found += static_cast<std::size_t>((sum > 0) & (dx * dx + dy * dy < sum * sum) & (index[k] != self));
    }
    return found;
}

std::size_t nearPlain(const std::uint32_t* position, std::size_t begin, std::size_t count, std::uint32_t ownPosition,
                      std::int32_t reachSquared, const TablePlace& place, std::int32_t* out, std::size_t found) {
    const std::int32_t ax = lowHalf(ownPosition), ay = highHalf(ownPosition);
    for (std::size_t k = begin; k < count; ++k) {
        const std::int32_t dx = lowHalf(position[k]) - ax;
        const std::int32_t dy = highHalf(position[k]) - ay;
        out[found] = placeOf(place, dx, dy);
        found += static_cast<std::size_t>(dx * dx + dy * dy < reachSquared);
    }
    return found;
}

// Where the map of a contact's place starts.
template <bool kByClass>
const std::uint8_t* mapOf(const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                          std::int32_t place) {
    if constexpr (kByClass) {
        // By class, classOf turns the place into a class whose map starts class * stride bytes in;
        // otherwise the place is already the byte offset of its map.
        return maps + std::size_t{classOf[place]} * stride;
    } else {
        return maps + place;
    }
}

template <bool kByClass>
std::int32_t turnsPlain(const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                        const std::int32_t* offsets, std::size_t count, std::int32_t heading) {
    // Each map sends the current heading to the next one; with no maps the heading itself comes
    // back. The heading must stay below the map's length.
    auto c = static_cast<std::size_t>(heading);
    for (std::size_t m = 0; m < count; ++m) c = mapOf<kByClass>(maps, stride, classOf, offsets[m])[c];
    return static_cast<std::int32_t>(c);
}

#if defined(__SSE2__)
// 32-bit lanes per vector, and the bytes of one such lane in a byte mask.
constexpr std::size_t kSse2Lanes = 4;
constexpr int kLaneBytes = 4;

std::size_t contactsSse2(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                         std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius, std::int32_t self,
                         const Output& output, std::int32_t* out) {
    // (dx, dy) pairs of 16-bit lanes give dx^2 + dy^2 in one multiply-add, (sum, 0) pairs sum^2.
    const __m128i own = _mm_set1_epi32(static_cast<std::int32_t>(ownPosition));
    const __m128i ownR = _mm_set1_epi32(ownRadius);
    const __m128i me = _mm_set1_epi32(self);
    const __m128i zero = _mm_setzero_si128();
    // (dx, dy) . (1, -side) + middle is the table offset.
    const __m128i weights = _mm_set1_epi32(placeWeights(output.place));
    const __m128i middle = _mm_set1_epi32(output.place.middle);
    std::size_t found = 0;
    std::size_t k = 0;
    for (; k + kSse2Lanes <= count; k += kSse2Lanes) {
        // One 16-bit subtract gives dx in the low and dy in the high lane of each word; it wraps
        // at 16 bits, so the kernels match the plain loop only while the differences fit there.
        const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(position + k)), own);
        const __m128i sum = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(radius + k)), ownR);
        // madd(d, d) is dx^2 + dy^2 per 32-bit lane, compared signed against the squared radius
        // sum.
        const __m128i closer = _mm_cmplt_epi32(_mm_madd_epi16(d, d), _mm_madd_epi16(sum, sum));
        const __m128i positive = _mm_cmpgt_epi16(sum, zero);  // meaningful in the low halves only
        const __m128i isSelf = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(index + k)), me);
        // A lane is a contact when closer and positive and not the caller's own index; andnot
        // clears the self lanes.
        const int bits = _mm_movemask_epi8(_mm_andnot_si128(isSelf, _mm_and_si128(closer, positive)));
        // A group without a contact stores nothing and leaves found unchanged.
        if (bits == 0) continue;
        alignas(16) std::int32_t value[kSse2Lanes];
        if (output.offsets) {
            _mm_store_si128(reinterpret_cast<__m128i*>(value), _mm_add_epi32(_mm_madd_epi16(d, weights), middle));
        } else {
            // Without offsets, the values are the lanes' entry indices k to k + 3.
            for (std::size_t lane = 0; lane < kSse2Lanes; ++lane) value[lane] = static_cast<std::int32_t>(k + lane);
        }
        // The byte mask has kLaneBytes equal bits per lane: test one of each.
        for (std::size_t lane = 0; lane < kSse2Lanes; ++lane) {
            out[found] = value[lane];
            // Bit kLaneBytes * lane is the lowest byte of that lane, which lies in its low 16-bit
            // half, the only place where `positive` holds a meaningful result.
            found += static_cast<std::size_t>((bits >> (kLaneBytes * static_cast<int>(lane))) & 1);
        }
    }
    // Entries past the last whole group of four go through the plain loop, which appends after
    // found.
    return contactsPlain(position, radius, index, k, count, ownPosition, ownRadius, self, output, out, found);
}

std::size_t nearSse2(const std::uint32_t* position, std::size_t count, std::uint32_t ownPosition,
                     std::int32_t reachSquared, const TablePlace& place, std::int32_t* out) {
    const __m128i own = _mm_set1_epi32(static_cast<std::int32_t>(ownPosition));
    const __m128i reach = _mm_set1_epi32(reachSquared);
    const __m128i weights = _mm_set1_epi32(placeWeights(place));
    const __m128i middles = _mm_set1_epi32(place.middle);
    std::size_t found = 0;
    std::size_t k = 0;
    for (; k + kSse2Lanes <= count; k += kSse2Lanes) {
        const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(position + k)), own);
        // movemask_ps reads the sign bit of each 32-bit lane, so bit `lane` is that lane's result;
        // only the reach is tested here, not radii or self.
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(_mm_madd_epi16(d, d), reach)));
        if (bits == 0) continue;
        alignas(16) std::int32_t value[kSse2Lanes];
        _mm_store_si128(reinterpret_cast<__m128i*>(value), _mm_add_epi32(_mm_madd_epi16(d, weights), middles));
        for (std::size_t lane = 0; lane < kSse2Lanes; ++lane) {
            out[found] = value[lane];
            found += static_cast<std::size_t>((bits >> lane) & 1);
        }
    }
    return nearPlain(position, k, count, ownPosition, reachSquared, place, out, found);
}
#endif

#if defined(NIBBLERS_X86_DISPATCH)
constexpr std::size_t kAvx2Lanes = 8;
// Turn maps that one or two byte shuffles follow: 16 and 32 headings.
constexpr std::size_t kNarrowMap = 16;
constexpr std::size_t kWideMap = 32;
// Every mask of a bit per AVX2 lane.
constexpr std::size_t kAvx2Masks = std::size_t{1} << kAvx2Lanes;

// For each lane mask, the lanes that are set, in order: the shuffle that packs them.
constexpr auto kPackLanes = [] {
    // Example: mask 0b00100101 lists lanes 0, 2 and 5 first, then zeros that fill the lanes no hit
    // uses.
    std::array<std::array<std::int32_t, kAvx2Lanes>, kAvx2Masks> table{};
    for (std::size_t mask = 0; mask < kAvx2Masks; ++mask) {
        std::size_t n = 0;
        for (std::size_t lane = 0; lane < kAvx2Lanes; ++lane) {
            if (mask & (std::size_t{1} << lane)) table[mask][n++] = static_cast<std::int32_t>(lane);
        }
    }
    return table;
}();

// The number of set bits of each mask, so that found advances by the lanes that the packing kept.
constexpr auto kLaneCounts = [] {
    std::array<std::uint8_t, kAvx2Masks> counts{};
    for (std::size_t mask = 0; mask < kAvx2Masks; ++mask) {
        for (std::size_t lane = 0; lane < kAvx2Lanes; ++lane) {
            counts[mask] = static_cast<std::uint8_t>(counts[mask] + ((mask >> lane) & 1));
        }
    }
    return counts;
}();

__attribute__((target("avx2"))) std::size_t contactsAvx2(const std::uint32_t* position, const std::int32_t* radius,
                                                         const std::int32_t* index, std::size_t count,
                                                         std::uint32_t ownPosition, std::int32_t ownRadius,
                                                         std::int32_t self, const Output& output, std::int32_t* out) {
    const __m256i own = _mm256_set1_epi32(static_cast<std::int32_t>(ownPosition));
    const __m256i ownR = _mm256_set1_epi32(ownRadius);
    const __m256i me = _mm256_set1_epi32(self);
    const __m256i zero = _mm256_setzero_si256();
    // Added to k, these give the indices of the group's eight entries.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i weights = _mm256_set1_epi32(placeWeights(output.place));
    const __m256i middle = _mm256_set1_epi32(output.place.middle);
    std::size_t found = 0;
    std::size_t k = 0;
    for (; k + kAvx2Lanes <= count; k += kAvx2Lanes) {
        const __m256i d = _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(position + k)), own);
        const __m256i sum = _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(radius + k)), ownR);
        // cmpgt with the operands swapped is d^2 < sum^2, the plain loop's strict test.
        const __m256i closer = _mm256_cmpgt_epi32(_mm256_madd_epi16(sum, sum), _mm256_madd_epi16(d, d));
        // "sum > 0" on the 16-bit low halves, moved up to the sign bit that the mask reads.
        const __m256i positive = _mm256_slli_epi32(_mm256_cmpgt_epi16(sum, zero), kHalfWordBits);
        const __m256i isSelf = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + k)), me);
        const __m256i touch = _mm256_andnot_si256(isSelf, _mm256_and_si256(closer, positive));
        // One sign bit per 32-bit lane, so mask bit i is lane i and the mask indexes kPackLanes.
        const auto mask = static_cast<std::size_t>(_mm256_movemask_ps(_mm256_castsi256_ps(touch)));
        if (mask == 0) continue;
        const __m256i value = output.offsets ? _mm256_add_epi32(_mm256_madd_epi16(d, weights), middle)
                                             : _mm256_add_epi32(lanes, _mm256_set1_epi32(static_cast<std::int32_t>(k)));
        const __m256i packed = _mm256_permutevar8x32_epi32(
            value, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPackLanes[mask].data())));
        // All eight lanes are stored, hits first; found never exceeds k, so the store ends at or
        // before out[k + 7], within count entries, and its stray lanes are overwritten by later
        // results or lie past the last one.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + found), packed);
        found += kLaneCounts[mask];
    }
    return contactsPlain(position, radius, index, k, count, ownPosition, ownRadius, self, output, out, found);
}

__attribute__((target("avx2,popcnt"))) std::size_t nearAvx2(const std::uint32_t* position, std::size_t count,
                                                            std::uint32_t ownPosition, std::int32_t reachSquared,
                                                            const TablePlace& place, std::int32_t* out) {
    const __m256i own = _mm256_set1_epi32(static_cast<std::int32_t>(ownPosition));
    const __m256i reach = _mm256_set1_epi32(reachSquared);
    const __m256i weights = _mm256_set1_epi32(placeWeights(place));
    const __m256i middles = _mm256_set1_epi32(place.middle);
    std::size_t found = 0;
    std::size_t k = 0;
    for (; k + kAvx2Lanes <= count; k += kAvx2Lanes) {
        const __m256i d = _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(position + k)), own);
        const __m256i close = _mm256_cmpgt_epi32(reach, _mm256_madd_epi16(d, d));
        const auto mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(close)));
        if (mask == 0) continue;
        const __m256i offsets = _mm256_add_epi32(_mm256_madd_epi16(d, weights), middles);
        const __m256i packed = _mm256_permutevar8x32_epi32(
            offsets, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPackLanes[mask].data())));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + found), packed);
        // std::popcount counts the hits, as kLaneCounts does in contactsAvx2.
        found += static_cast<std::size_t>(std::popcount(mask));
    }
    return nearPlain(position, k, count, ownPosition, reachSquared, place, out, found);
}

// Maps of 16 headings as 16 bytes: entry c of the map after `acc` is map[acc[c]]. The run is
// followed as four chains, one over each quarter, side by side in the halves of two vectors: one
// shuffle takes a step of two chains, and the two vectors' steps do not wait for each other. At
// the end each quarter's map is applied to the map of the quarters before it.
template <bool kByClass>
__attribute__((target("avx2"))) std::int32_t turns16Avx2(const std::uint8_t* maps, const std::uint16_t* classOf,
                                                         const std::int32_t* offsets, std::size_t count,
                                                         std::int32_t heading) {
    auto mapAt = [&](std::size_t m) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(mapOf<kByClass>(maps, kNarrowMap, classOf, offsets[m])));
    };
    const __m128i identity = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m256i firstHalf = _mm256_broadcastsi128_si256(identity);  // quarters 0 and 1
    __m256i secondHalf = firstHalf;                             // quarters 2 and 3
    // Example: count 10 gives quarter 2, chains over maps 0-1, 2-3, 4-5 and 6-7, and maps 8 and 9
    // are applied after the chains are joined.
    const std::size_t quarter = count / 4;
    for (std::size_t m = 0; m < quarter; ++m) {
        // One 256-bit shuffle steps two chains: its low lane applies map m for quarter 0 and its
        // high lane map quarter + m for quarter 1, as the byte shuffle works within each lane.
        firstHalf = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(mapAt(m)), mapAt(quarter + m), 1), firstHalf);
        secondHalf = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(mapAt(2 * quarter + m)), mapAt(3 * quarter + m), 1),
            secondHalf);
    }
    __m128i after = _mm256_castsi256_si128(firstHalf);
    // Joining in order: quarter 1's map applied after quarter 0's gives q1[q0[c]], then quarters 2
    // and 3 follow, so the maps keep the run's order.
    after = _mm_shuffle_epi8(_mm256_extracti128_si256(firstHalf, 1), after);
    after = _mm_shuffle_epi8(_mm256_castsi256_si128(secondHalf), after);
    after = _mm_shuffle_epi8(_mm256_extracti128_si256(secondHalf, 1), after);
    for (std::size_t m = 4 * quarter; m < count; ++m) after = _mm_shuffle_epi8(mapAt(m), after);
    alignas(16) std::uint8_t headings[kNarrowMap];
    _mm_store_si128(reinterpret_cast<__m128i*>(headings), after);
    // The heading must be below 16 to index the result.
    return headings[heading];
}

// Maps of 32 headings as 32 bytes: each byte shuffle reaches within 16 bytes, so both halves of
// the map are looked up and bit 4 of the index picks between them.
__attribute__((target("avx2"))) __m256i after32(__m256i lowHalves, __m256i highHalves, __m256i acc) {
    // The 16-bit shift by 3 moves bit 4 of each byte to bit 7 of the same byte; an index byte of
    // 20 has bit 4 set and low bits 4, so it takes byte 4 of highHalves, map entry 20.
    const __m256i pick = _mm256_slli_epi16(acc, 3);  // bit 4 of each byte to its top bit
    return _mm256_blendv_epi8(_mm256_shuffle_epi8(lowHalves, acc), _mm256_shuffle_epi8(highHalves, acc), pick);
}

__attribute__((target("avx2"))) __m256i turn32(const std::uint8_t* map, __m256i acc) {
    // Both 16-byte halves of the map are broadcast to each 128-bit lane, because the byte shuffle
    // only looks up within its own lane.
    return after32(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map))),
                   _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + kNarrowMap))),
                   acc);
}

// A whole 32-entry map held in a vector, applied to `acc`.
__attribute__((target("avx2"))) __m256i afterMap32(__m256i map, __m256i acc) {
    // Selector 0x00 copies the map's low lane to both lanes and 0x11 its high lane, giving the two
    // halves after32 looks up in.
    return after32(_mm256_permute2x128_si256(map, map, 0x00), _mm256_permute2x128_si256(map, map, 0x11), acc);
}

// Four chains, one over each quarter of the run, as for 16 headings: a step is a few dependent
// instructions, and the chains' steps overlap.
template <bool kByClass>
__attribute__((target("avx2"))) std::int32_t turns32Avx2(const std::uint8_t* maps, const std::uint16_t* classOf,
                                                         const std::int32_t* offsets, std::size_t count,
                                                         std::int32_t heading) {
    const __m256i identity = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                              21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    auto mapAt = [&](std::size_t m) { return mapOf<kByClass>(maps, kWideMap, classOf, offsets[m]); };
    // Four variables, not an array: the chains must stay in registers.
    __m256i first = identity, second = identity, third = identity, fourth = identity;
    const std::size_t quarter = count / 4;
    for (std::size_t m = 0; m < quarter; ++m) {
        first = turn32(mapAt(m), first);
        second = turn32(mapAt(quarter + m), second);
        third = turn32(mapAt(2 * quarter + m), third);
        fourth = turn32(mapAt(3 * quarter + m), fourth);
    }
    // afterMap32(second, first) is second[first[c]]: the quarters join in the run's order, and the
    // leftover maps follow.
    __m256i after = afterMap32(fourth, afterMap32(third, afterMap32(second, first)));
    for (std::size_t m = 4 * quarter; m < count; ++m) after = turn32(mapAt(m), after);
    alignas(32) std::uint8_t headings[kWideMap];
    _mm256_store_si256(reinterpret_cast<__m256i*>(headings), after);
    // The heading must be below 32 to index the result.
    return headings[heading];
}
#endif

}  // namespace

namespace {

std::size_t contactsWith(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                         const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                         std::int32_t ownRadius, std::int32_t self, const Output& output, std::int32_t* out) {
    // Any form without a compiled case, including AVX2 or SSE2 in a build that lacks it, takes the
    // plain loop from the first entry.
    switch (form) {
#if defined(NIBBLERS_X86_DISPATCH)
    case VectorForm::Avx2:
        return contactsAvx2(position, radius, index, count, ownPosition, ownRadius, self, output, out);
#endif
#if defined(__SSE2__)
    case VectorForm::Sse2:
        return contactsSse2(position, radius, index, count, ownPosition, ownRadius, self, output, out);
#endif
    default:
        return contactsPlain(position, radius, index, 0, count, ownPosition, ownRadius, self, output, out, 0);
    }
}

}  // namespace

std::size_t packedContacts(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                           const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                           std::int32_t ownRadius, std::int32_t self, std::int32_t* out) {
    // Output{} leaves offsets false, so `out` gets entry indices.
    return contactsWith(form, position, radius, index, count, ownPosition, ownRadius, self, Output{}, out);
}

std::size_t packedContactOffsets(VectorForm form, const std::uint32_t* position, const std::int32_t* radius,
                                 const std::int32_t* index, std::size_t count, std::uint32_t ownPosition,
                                 std::int32_t ownRadius, std::int32_t self, const TablePlace& place,
                                 std::int32_t* out) {
    // The same test, writing each contact's table place instead of its index.
    return contactsWith(form, position, radius, index, count, ownPosition, ownRadius, self, Output{true, place}, out);
}

std::size_t packedContacts(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                           std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius, std::int32_t self,
                           std::int32_t* out) {
    return packedContacts(bestForm(), position, radius, index, count, ownPosition, ownRadius, self, out);
}

std::size_t packedContactOffsets(const std::uint32_t* position, const std::int32_t* radius, const std::int32_t* index,
                                 std::size_t count, std::uint32_t ownPosition, std::int32_t ownRadius,
                                 std::int32_t self, const TablePlace& place, std::int32_t* out) {
    return packedContactOffsets(bestForm(), position, radius, index, count, ownPosition, ownRadius, self, place, out);
}

namespace {

template <bool kByClass>
std::int32_t turnsWith(VectorForm form, const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                       const std::int32_t* offsets, std::size_t count, std::int32_t heading) {
#if defined(NIBBLERS_X86_DISPATCH)
    // AVX2 kernels exist only for maps of 16 and 32 bytes; any other stride follows the maps one
    // at a time.
    if (form == VectorForm::Avx2 && stride == kNarrowMap)
        return turns16Avx2<kByClass>(maps, classOf, offsets, count, heading);
    if (form == VectorForm::Avx2 && stride == kWideMap)
        return turns32Avx2<kByClass>(maps, classOf, offsets, count, heading);
#else
    (void)form;
#endif
    return turnsPlain<kByClass>(maps, stride, classOf, offsets, count, heading);
}

}  // namespace

std::int32_t followTurns(VectorForm form, const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                         const std::int32_t* offsets, std::size_t count, std::int32_t heading) {
    // A few turns are followed sooner one at a time than all headings at once.
    if (count < kFewTurns) form = VectorForm::Plain;
    // Below kFewTurns maps the quarter chains would be empty and every map a leftover. A null
    // classOf means the offsets are the byte offsets of the maps themselves.
    if (classOf != nullptr) return turnsWith<true>(form, maps, stride, classOf, offsets, count, heading);
    return turnsWith<false>(form, maps, stride, classOf, offsets, count, heading);
}

std::size_t nearOffsets(VectorForm form, const std::uint32_t* position, std::size_t count, std::uint32_t ownPosition,
                        std::int32_t reachSquared, const TablePlace& place, std::int32_t* out) {
    // Unlike the contact kernels, only the squared distance is tested, strictly below
    // reachSquared; radii and self are not looked at.
    switch (form) {
#if defined(NIBBLERS_X86_DISPATCH)
    case VectorForm::Avx2:
        return nearAvx2(position, count, ownPosition, reachSquared, place, out);
#endif
#if defined(__SSE2__)
    case VectorForm::Sse2:
        return nearSse2(position, count, ownPosition, reachSquared, place, out);
#endif
    default:
        return nearPlain(position, 0, count, ownPosition, reachSquared, place, out, 0);
    }
}

std::size_t nearOffsets(const std::uint32_t* position, std::size_t count, std::uint32_t ownPosition,
                        std::int32_t reachSquared, const TablePlace& place, std::int32_t* out) {
    return nearOffsets(bestForm(), position, count, ownPosition, reachSquared, place, out);
}

std::int32_t followTurns(const std::uint8_t* maps, std::size_t stride, const std::uint16_t* classOf,
                         const std::int32_t* offsets, std::size_t count, std::int32_t heading) {
    return followTurns(bestForm(), maps, stride, classOf, offsets, count, heading);
}

}  // namespace nib
