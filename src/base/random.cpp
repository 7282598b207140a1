#include "base/random.hpp"

#include <cstring>

namespace nib {
namespace {

// splitmix64: a full-period step with strong mixing; enough for creatures on a screen.
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A draw is the top 53 bits of a step (a double's precision), scaled into [0, 1).
constexpr int kDrawBits = 53;
constexpr double kDrawUnit = 0x1.0p-53;  // 2 to the power -kDrawBits

}  // namespace

SeededRandom::SeededRandom(const Clock& clock, std::uint64_t seed) : clock_(clock), state_(seed) {}

double SeededRandom::draw() {
    // The float's bits (memcpy rather than std::bit_cast, which some standard libraries lack).
    const float seconds = clock_.secondsSinceMidnight();
    std::uint32_t reading = 0;
    std::memcpy(&reading, &seconds, sizeof reading);
    state_ ^= std::uint64_t{reading} * 0xD6E8FEB86659FD93ull;
    const std::uint64_t bits = splitmix(state_);
    return static_cast<double>(bits >> (64 - kDrawBits)) * kDrawUnit;
}

}  // namespace nib
