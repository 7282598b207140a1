#include "graphics/pixel_kernels.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace nib {
namespace {

TEST(PixelKernels, EveryFormBlendsMaskAndFrameAtEveryLength) {
    std::mt19937 rng(6);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(vectorFormName(form));
        for (std::int32_t n = 0; n <= 37; ++n) {
            std::vector<Pixel> d(static_cast<std::size_t>(n) + 1), a(d.size()), o(d.size());
            for (std::size_t i = 0; i < d.size(); ++i) {
                d[i] = static_cast<Pixel>(rng());
                a[i] = static_cast<Pixel>(rng());
                o[i] = static_cast<Pixel>(rng());
            }
            std::vector<Pixel> expected = d;
            for (std::int32_t i = 0; i < n; ++i)
                expected[static_cast<std::size_t>(i)] =
                    (d[static_cast<std::size_t>(i)] & a[static_cast<std::size_t>(i)]) | o[static_cast<std::size_t>(i)];
            blendPixels(form, d.data(), a.data(), o.data(), n);
            ASSERT_EQ(d, expected) << "length " << n;  // the pixel past the end is untouched too
        }
    }
}

// Rows of a drawing cell: every form finds the same first and last pixel that changes anything,
// whatever the length, wherever the changes lie, and a stray top byte changes nothing.
TEST(PixelKernels, EveryFormFindsTheSameChangingSpanAtEveryLength) {
    std::mt19937 rng(7);
    for (const VectorForm form : availableVectorForms()) {
        SCOPED_TRACE(vectorFormName(form));
        for (std::int32_t n = 0; n <= 41; ++n) {
            for (int round = 0; round < 60; ++round) {
                // Transparent pixels (white masks, black frames), some with a top byte set.
                std::vector<Pixel> a(static_cast<std::size_t>(n) + 1), o(a.size());
                for (std::size_t i = 0; i < a.size(); ++i) a[i] = rng() % 3 == 0 ? 0xFFFFFFFFu : kColorBits;
                // A few pixels that change something: a mask not white, or a frame not black.
                const int changing = round % 4;
                for (int c = 0; c < changing && n > 0; ++c) {
                    const auto at = static_cast<std::size_t>(rng() % static_cast<unsigned>(n));
                    if (rng() % 2 == 0) {
                        a[at] = static_cast<Pixel>(rng()) & 0xFFFEFFFFu;
                    } else {
                        o[at] = 1u << (rng() % 32);
                    }
                }
                a[static_cast<std::size_t>(n)] = 0;  // past the end: never read
                PixelSpan expected{n, n};
                for (std::int32_t i = 0; i < n; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    if ((a[k] & kColorBits) == kColorBits && o[k] == 0) continue;
                    if (expected.first == n) expected.first = i;
                    expected.end = i + 1;
                }
                ASSERT_EQ(changingSpan(form, a.data(), o.data(), n), expected) << "length " << n << ", round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace nib
