#include "screen/ending_rules.hpp"

#include <cmath>
#include <limits>

#include "base/numeric.hpp"

namespace nib {
namespace {

// A pointer position as a 16-bit pixel. Positions beyond 16 bits (a desktop spanning many
// monitors) are held at the limit instead of overflowing.
std::int16_t remembered(float coordinate) {
    const double whole = roundHalfEven(static_cast<double>(coordinate));
    if (std::isnan(whole)) return 0;
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(whole < lo ? lo : (whole > hi ? hi : whole));
}

}  // namespace

bool EndingRules::mouseMove(float x, float y) {
    // Both coordinates at 0 means "nothing remembered yet", so a pointer resting on the top-left
    // pixel is never remembered and the next position elsewhere becomes the remembered one.
    if (mouseX_ == 0 && mouseY_ == 0) {
        mouseX_ = remembered(x);
        mouseY_ = remembered(y);
        exactX_ = x;
        exactY_ = y;
    }
    // Compared as given: a position rounded or held at the 16-bit limit is not a movement.
    if (x == exactX_ && y == exactY_) return false;
    if (mouseMoves_ < kCountedMoves) {
        ++mouseMoves_;
        return false;
    }
    return true;
}

}  // namespace nib
