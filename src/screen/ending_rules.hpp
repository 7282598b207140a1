#pragma once
// When input asks the saver to close: every key, every click, and the sixth counted movement of
// the pointer away from where it was first seen.
#include <cstdint>

namespace nib {

class EndingRules {
public:
    // Movements counted before the next one away from the remembered position ends the saver.
    static constexpr std::int32_t kCountedMoves = 5;

    bool keyDown() { return true; }
    bool click() { return true; }
    // Pointer position in pixels; true when this movement asks the saver to close.
    bool mouseMove(float x, float y);

    std::int16_t mouseX() const { return mouseX_; }
    std::int16_t mouseY() const { return mouseY_; }
    std::int32_t mouseMoves() const { return mouseMoves_; }

private:
    std::int16_t mouseX_ = 0;
    std::int16_t mouseY_ = 0;
    std::int32_t mouseMoves_ = 0;
};

}  // namespace nib
