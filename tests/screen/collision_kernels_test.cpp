/*
 * Checks every available VectorForm of the collision kernels against plain scalar arithmetic, on
 * random inputs drawn from fixed seeds. Positions are packed as two 16-bit halves, x low and y
 * high, and radii are 16-bit as well. packedContacts and packedContactOffsets are compared with a
 * pairwise loop, nearOffsets with a distance test against a shared reach, and followTurns with
 * applying the turn maps one at a time. Each test runs every form through hundreds of rounds, with
 * list lengths from 0 to 39, so lists shorter than a vector and the leftover entries after full
 * vectors are covered.
 */
#include "screen/collision_kernels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace nib {
namespace {

// Negative values keep their two's-complement low 16 bits, e.g. x = -1, y = 2 packs to 0x0002FFFF.
std::uint32_t pack(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint16_t>(x) | (std::uint32_t{static_cast<std::uint16_t>(y)} << 16);
}

// A table layout: places counted in entries, or in bytes of maps 16 or 32 wide.
TablePlace randomPlace(std::mt19937& rng) {
    const std::int32_t steps[] = {1, 16, 32};
    const std::int32_t step = steps[rng() % 3];
    // side is an odd multiple of step, up to 255 steps, and middle is a multiple of step below
    // 100000 steps, so every expected offset stays a multiple of step.
    const std::int32_t side = (2 * static_cast<std::int32_t>(rng() % 128) + 1) * step;
    return {step, side, static_cast<std::int32_t>(rng() % 100000) * step};
}

// Every form finds exactly the neighbours the plain arithmetic finds, in order, for lists of
// every length around the vector widths and offsets up to the 16-bit limits.
TEST(CollisionKernels, EveryFormFindsTheSameContactsInOrder) {
    std::mt19937 rng(5);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(vectorFormName(form));
        for (int round = 0; round < 400; ++round) {
            // A count of 0 is included, so every form must also handle an empty list.
            const std::size_t count = rng() % 40;
            // Every fourth round uses the wide spread, so coordinate differences reach the signed
            // 16-bit edge.
            const std::int32_t spread = round % 4 == 0 ? 16383 : 60;  // offsets up to 32766
            // Every fifth round uses wide radii; radii may be negative and are stored as 16-bit
            // two's complement.
            const std::int32_t radii = round % 5 == 0 ? 16383 : 30;
            std::vector<std::uint32_t> position(count);
            std::vector<std::int32_t> radius(count), index(count);
            std::vector<std::int32_t> x(count), y(count), r(count);
            for (std::size_t k = 0; k < count; ++k) {
                x[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
                y[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
                r[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * radii + 1)) - radii;
                position[k] = pack(x[k], y[k]);
                radius[k] = static_cast<std::uint16_t>(r[k]);
                // Indices are k * 3, so they differ from list positions; self is matched against
                // the index, while the results report positions k.
                index[k] = static_cast<std::int32_t>(k * 3);
            }
            const std::int32_t ox = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
            const std::int32_t oy = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
            const std::int32_t orad = static_cast<std::int32_t>(rng() % static_cast<unsigned>(radii + 1));
            // self is one of the listed indices, or -1 for an empty list; the entry carrying that
            // index must be skipped.
            const std::int32_t self = count > 0 ? index[rng() % count] : -1;

            std::vector<std::int32_t> expected;
            for (std::size_t k = 0; k < count; ++k) {
                // 64-bit products are needed because differences up to 32766 square past 2^31. A
                // contact needs a positive radius sum and a squared distance strictly below that
                // sum squared; e.g. distance 5 with sum 5 is not a contact.
                const std::int64_t dx = x[k] - ox, dy = y[k] - oy, sum = r[k] + orad;
                if (index[k] != self && sum > 0 && dx * dx + dy * dy < sum * sum)
                    expected.push_back(static_cast<std::int32_t>(k));
            }
            // out gets eight more entries than count; only the first found entries are compared
            // after the resize.
            std::vector<std::int32_t> out(count + 8);
            const std::size_t found = packedContacts(form, position.data(), radius.data(), index.data(), count,
                                                     pack(ox, oy), static_cast<std::uint16_t>(orad), self, out.data());
            out.resize(found);
            ASSERT_EQ(out, expected) << "round " << round;

            // The same contacts as places in a table: middle + (left - own left) * step - (top - own top) * side.
            const TablePlace place = randomPlace(rng);
            std::vector<std::int32_t> places(count + 8);
            const std::size_t placed =
                packedContactOffsets(form, position.data(), radius.data(), index.data(), count, pack(ox, oy),
                                     static_cast<std::uint16_t>(orad), self, place, places.data());
            // The offsets variant must find the same number of contacts, in the same order, as the
            // plain contact list.
            ASSERT_EQ(placed, expected.size());
            for (std::size_t m = 0; m < placed; ++m) {
                const auto k = static_cast<std::size_t>(expected[m]);
                // Example: step 16, side 48, middle 160 and a contact at dx 2, dy 1 give 160 + 32
                // - 48 = 144.
                ASSERT_EQ(places[m], place.middle + (x[k] - ox) * place.step - (y[k] - oy) * place.side)
                    << "round " << round;
            }
        }
    }
}

// With one radius for all, only the distance decides: every form finds the neighbours the
// plain arithmetic finds, as their table places, in order, up to the 16-bit limits.
TEST(CollisionKernels, EveryFormFindsTheSameNeighboursWithinASharedReach) {
    std::mt19937 rng(8);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(vectorFormName(form));
        for (int round = 0; round < 400; ++round) {
            const std::size_t count = rng() % 40;
            const std::int32_t spread = round % 4 == 0 ? 16383 : 60;
            // Every fifth round the reach is 32766, whose square 1073610756 still fits an int32;
            // the kernel is given the reach already squared.
            const std::int32_t reach = round % 5 == 0 ? 32766 : 1 + static_cast<std::int32_t>(rng() % 60);
            std::vector<std::uint32_t> position(count);
            std::vector<std::int32_t> x(count), y(count);
            for (std::size_t k = 0; k < count; ++k) {
                x[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
                y[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
                position[k] = pack(x[k], y[k]);
            }
            const std::int32_t ox = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
            const std::int32_t oy = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
            const TablePlace place = randomPlace(rng);

            std::vector<std::int32_t> expected;
            for (std::size_t k = 0; k < count; ++k) {
                const std::int64_t dx = x[k] - ox, dy = y[k] - oy;
                // Here no entry is skipped as self and there are no per-entry radii; the distance
                // must again be strictly inside the reach.
                if (dx * dx + dy * dy < std::int64_t{reach} * reach) {
                    expected.push_back(place.middle + (x[k] - ox) * place.step - (y[k] - oy) * place.side);
                }
            }
            std::vector<std::int32_t> out(count + 8);
            const std::size_t found =
                nearOffsets(form, position.data(), count, pack(ox, oy), reach * reach, place, out.data());
            out.resize(found);
            ASSERT_EQ(out, expected) << "round " << round;
        }
    }
}

// Following a run of turns through maps: every form ends on the heading that following them
// one at a time gives, maps picked by class or by offset, 16 and 32 entries wide and wider.
TEST(CollisionKernels, EveryFormFollowsTurnsLikeOneAtATime) {
    std::mt19937 rng(9);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(vectorFormName(form));
        // A stride of 40 checks maps wider than both 16 and 32.
        for (const std::size_t stride : {std::size_t{16}, std::size_t{32}, std::size_t{40}}) {
            for (int round = 0; round < 200; ++round) {
                const std::size_t classes = 1 + rng() % 12;
                std::vector<std::uint8_t> maps(classes * stride);
                // Each map entry is a heading below stride, so following any run of turns stays
                // inside a map.
                for (std::uint8_t& entry : maps) entry = static_cast<std::uint8_t>(rng() % stride);
                const std::size_t places = 50;
                std::vector<std::uint16_t> classOf(places);
                for (std::uint16_t& c : classOf) c = static_cast<std::uint16_t>(rng() % classes);
                // Maps per place, found by byte: each place's map starts at place * stride.
                std::vector<std::uint8_t> byPlace(places * stride);
                for (std::size_t p = 0; p < places; ++p) {
                    std::copy_n(maps.begin() + static_cast<std::ptrdiff_t>(classOf[p] * stride), stride,
                                byPlace.begin() + static_cast<std::ptrdiff_t>(p * stride));
                }
                const std::size_t count = rng() % 30;
                std::vector<std::int32_t> offsets(count), bytes(count);
                for (std::int32_t& o : offsets) o = static_cast<std::int32_t>(rng() % places);
                // Byte offsets are place * stride, e.g. place 3 at stride 16 is byte 48, the start
                // of that place's copied map.
                for (std::size_t m = 0; m < count; ++m) bytes[m] = offsets[m] * static_cast<std::int32_t>(stride);
                const auto heading = static_cast<std::int32_t>(rng() % stride);

                std::size_t expected = static_cast<std::size_t>(heading);
                // Each offset names a place, the place picks a class, and that class's map turns
                // the current heading into the next.
                for (const std::int32_t o : offsets)
                    expected = maps[classOf[static_cast<std::size_t>(o)] * stride + expected];
                SCOPED_TRACE(::testing::Message() << "stride " << stride << ", round " << round);
                // With classOf, offsets are places and maps are per class; with nullptr, offsets
                // are byte positions into the per-place maps; both calls must end on the same
                // heading.
                EXPECT_EQ(followTurns(form, maps.data(), stride, classOf.data(), offsets.data(), count, heading),
                          static_cast<std::int32_t>(expected));
                EXPECT_EQ(followTurns(form, byPlace.data(), stride, nullptr, bytes.data(), count, heading),
                          static_cast<std::int32_t>(expected));
            }
        }
    }
}

}  // namespace
}  // namespace nib
