#pragma once
// When input asks the saver to close: every key, every click, every turn of a wheel, and the
// sixth counted movement of the pointer away from where it was first seen. Every shell asks these
// rules for every input event it gets.
#include <cstdint>

namespace nib {

class EndingRules {
public:
    // Movements counted before the next one away from the remembered position ends the saver.
    static constexpr std::int32_t kCountedMoves = 5;

    bool keyDown() { return true; }
    bool click() { return true; }
    // A notch or a stroke of a scroll wheel, a touchpad's scrolling: a click of its own.
    bool wheel() { return true; }
    // Pointer position in pixels, as the system gives it (a compositor's may be fractional); true
    // when this movement asks the saver to close. A movement is an event away from the
    // remembered position exactly as it was given; a pointer resting where it was first seen
    // never counts, at whatever fraction of a pixel it rests.
    bool mouseMove(float x, float y);

    // The remembered position, rounded to whole pixels within 16 bits.
    std::int16_t mouseX() const { return mouseX_; }
    std::int16_t mouseY() const { return mouseY_; }
    std::int32_t mouseMoves() const { return mouseMoves_; }

private:
    std::int16_t mouseX_ = 0;
    std::int16_t mouseY_ = 0;
    float exactX_ = 0;  // the remembered position as it was given
    float exactY_ = 0;
    std::int32_t mouseMoves_ = 0;
};

}  // namespace nib
