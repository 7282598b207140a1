#pragma once
// Random draws. Every draw of the saver goes through a RandomSource; the saver's own reseeds
// from the clock before each one, as the original program did.
#include <cstdint>

#include "base/clock.hpp"

namespace nib {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // One draw: reseed from the clock, then a uniform u with 0 <= u < 1.
    virtual double draw() = 0;
};

// Reseeds from the clock before every draw by mixing the reading into its state, so an unchanged
// reading (all nibblers act within one clock tick) continues the sequence instead of restarting it.
class SeededRandom final : public RandomSource {
public:
    SeededRandom(const Clock& clock, std::uint64_t seed);
    double draw() override;

private:
    const Clock& clock_;
    std::uint64_t state_;
};

}  // namespace nib
