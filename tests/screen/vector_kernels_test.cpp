/*
 * Checks that every vector form the machine offers gives the same results as plain scalar
 * arithmetic. It covers two kernels: the contact search over points packed as two 16-bit halves,
 * and the mask-and-overlay pixel blend. Each test loops over availableVectorForms() and compares a
 * form's output with a reference computed inline from the same inputs. The seeds are fixed, so a
 * failing round repeats.
 */
#include "screen/vector_kernels.hpp"

#include <gtest/gtest.h>

#include <random>

namespace nib {
namespace {

const char* nameOf(VectorForm form) {
    switch (form) {
    case VectorForm::Plain: return "plain";
    case VectorForm::Sse2: return "SSE2";
    case VectorForm::Avx2: return "AVX2";
    }
    return "?";
}

// Packs x into the low 16 bits and y into the high 16 bits, each as its two's-complement pattern;
// for example pack(-1, 2) is 0x0002FFFF.
std::uint32_t pack(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint16_t>(x) | (std::uint32_t{static_cast<std::uint16_t>(y)} << 16);
}

// Every form finds exactly the neighbours the plain arithmetic finds, in order, for lists of
// every length around the vector widths and offsets up to the 16-bit limits.
TEST(VectorKernels, EveryFormFindsTheSameContactsInOrder) {
    std::mt19937 rng(5);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(nameOf(form));
        for (int round = 0; round < 400; ++round) {
            const std::size_t count = rng() % 40;
            // A quarter of the rounds draw coordinates from -16383 to 16383, so the difference
            // between two of them reaches 32766 and still fits a signed 16-bit value; the rest
            // stay within 60, so contacts are common.
            const std::int32_t spread = round % 4 == 0 ? 16383 : 60;  // offsets up to 32766
            const std::int32_t radii = round % 5 == 0 ? 16383 : 30;
            std::vector<std::uint32_t> position(count);
            std::vector<std::int32_t> radius(count), index(count);
            std::vector<std::int32_t> x(count), y(count), r(count);
            for (std::size_t k = 0; k < count; ++k) {
                x[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
                y[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
                // Radii may be negative and are stored as their 16-bit pattern (-1 becomes 65535),
                // so a form must read them as signed for its sums to match the reference.
                r[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * radii + 1)) - radii;
                position[k] = pack(x[k], y[k]);
                radius[k] = static_cast<std::uint16_t>(r[k]);
                index[k] = static_cast<std::int32_t>(k * 3);
            }
            const std::int32_t ox = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
            const std::int32_t oy = static_cast<std::int32_t>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
            const std::int32_t orad = static_cast<std::int32_t>(rng() % static_cast<unsigned>(radii + 1));
            // Indices are k * 3, so self names one real element to leave out; with an empty list,
            // -1 matches none.
            const std::int32_t self = count > 0 ? index[rng() % count] : -1;

            std::vector<std::int32_t> expected;
            for (std::size_t k = 0; k < count; ++k) {
                // A contact needs a positive sum of radii and a squared distance strictly below
                // the squared sum: dx 3, dy 4, sum 5 gives 25 < 25, false, so touching at exactly
                // the sum is no contact.
                const std::int64_t dx = x[k] - ox, dy = y[k] - oy, sum = r[k] + orad;
                if (index[k] != self && sum > 0 && dx * dx + dy * dy < sum * sum) expected.push_back(static_cast<std::int32_t>(k));
            }
            // Eight spare slots past count; only the first found entries are compared.
            std::vector<std::int32_t> out(count + 8);
            const std::size_t found = packedContacts(form, position.data(), radius.data(), index.data(), count,
                                                     pack(ox, oy), static_cast<std::uint16_t>(orad), self, out.data());
            out.resize(found);
            ASSERT_EQ(out, expected) << "round " << round;

            // The same contacts as places in a table: middle + (own top - top) * side + (left - own left).
            const std::int32_t side = 2 * static_cast<std::int32_t>(rng() % 256) + 1;
            const std::int32_t middle = static_cast<std::int32_t>(rng() % 100000);
            std::vector<std::int32_t> places(count + 8);
            const std::size_t placed = packedContactOffsets(form, position.data(), radius.data(), index.data(), count,
                                                            pack(ox, oy), static_cast<std::uint16_t>(orad), self,
                                                            side, middle, places.data());
            ASSERT_EQ(placed, expected.size());
            for (std::size_t m = 0; m < placed; ++m) {
                const auto k = static_cast<std::size_t>(expected[m]);
                ASSERT_EQ(places[m], middle + (oy - y[k]) * side + (x[k] - ox)) << "round " << round;
            }
        }
    }
}

TEST(VectorKernels, EveryFormBlendsMaskAndFrameAtEveryLength) {
    std::mt19937 rng(6);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(nameOf(form));
        // Lengths 0 to 37 cover the empty case and every remainder around the vector widths; each
        // buffer has one pixel more than n, so a write past the end shows as a mismatch.
        for (std::int32_t n = 0; n <= 37; ++n) {
            std::vector<Pixel> d(static_cast<std::size_t>(n) + 1), a(d.size()), o(d.size());
            for (std::size_t i = 0; i < d.size(); ++i) {
                d[i] = static_cast<Pixel>(rng());
                a[i] = static_cast<Pixel>(rng());
                o[i] = static_cast<Pixel>(rng());
            }
            std::vector<Pixel> expected = d;
            for (std::int32_t i = 0; i < n; ++i) expected[static_cast<std::size_t>(i)] = (d[static_cast<std::size_t>(i)] & a[static_cast<std::size_t>(i)]) | o[static_cast<std::size_t>(i)];
            blendPixels(form, d.data(), a.data(), o.data(), n);
            ASSERT_EQ(d, expected) << "length " << n;  // the pixel past the end is untouched too
        }
    }
}

}  // namespace
}  // namespace nib
