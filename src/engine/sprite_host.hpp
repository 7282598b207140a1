#pragma once
// What a nibbler sees of the saver screen: its size, and the one thing it does to it.
#include <cstdint>

namespace nib {

class SpriteHost {
public:
    virtual ~SpriteHost() = default;
    virtual std::int32_t screenWidth() const = 0;
    virtual std::int32_t screenHeight() const = 0;
    // Replaces the disc of radius r around (cx, cy) of the working desktop.
    virtual void eat(std::int16_t cx, std::int16_t cy, std::int16_t r) = 0;
};

}  // namespace nib
