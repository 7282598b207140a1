#pragma once
// Fakes for sprite tests: a host that records what is eaten, and a random source that plays
// back a script of draws.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/random.hpp"
#include "engine/sprite.hpp"
#include "engine/sprite_host.hpp"

namespace nib::testing {

class RecordingHost final : public SpriteHost {
public:
    struct Eaten {
        std::int16_t cx, cy, r;
        bool operator==(const Eaten&) const = default;
    };

    explicit RecordingHost(std::int32_t width = 640, std::int32_t height = 480) : width_(width), height_(height) {}
    std::int32_t screenWidth() const override { return width_; }
    std::int32_t screenHeight() const override { return height_; }
    void eat(std::int16_t cx, std::int16_t cy, std::int16_t r) override { eaten.push_back({cx, cy, r}); }

    std::vector<Eaten> eaten;

private:
    std::int32_t width_;
    std::int32_t height_;
};

// Plays the given draws in order; a draw beyond the script is a test failure.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<double> draws) : draws_(draws) {}

    void push(std::initializer_list<double> draws) { draws_.insert(draws_.end(), draws); }
    std::size_t remaining() const { return draws_.size() - next_; }
    std::size_t taken() const { return next_; }

    double draw() override {
        if (next_ >= draws_.size()) {
            ADD_FAILURE() << "more draws than scripted (" << draws_.size() << ")";
            return 0.0;
        }
        return draws_[next_++];
    }

private:
    std::vector<double> draws_;
    std::size_t next_ = 0;
};

// Counts the draws of another source.
class CountingRandom final : public RandomSource {
public:
    explicit CountingRandom(RandomSource& inner) : inner_(inner) {}
    double draw() override {
        ++count;
        return inner_.draw();
    }
    std::size_t count = 0;

private:
    RandomSource& inner_;
};

// The draw u that gives the percent p = floor(100 u) + 1 (1 to 100).
constexpr double drawForPercent(int p) { return (p - 1 + 0.5) / 100.0; }
// The draw u that gives b = floor(100 u) (0 to 99).
constexpr double drawForChance(int b) { return (b + 0.5) / 100.0; }

struct SpriteShape {
    std::int16_t left = 100, top = 200, width = 32, height = 32;
    std::int16_t nAng = 16, nHor = 3, nVer = 1;
    std::int16_t mouthDist = 10, minDist = 20;
};

// A sprite whose creation keeps the walk and draws heading 0, frame 0, row 0, leaving the
// script empty for the test.
inline Sprite scriptedSprite(RecordingHost& host, ScriptedRandom& random, const SpriteShape& shape = {},
                             std::int16_t hunger = 50) {
    random.push({drawForPercent(1), 0.0, 0.0, 0.0});
    Sprite s = Sprite::createSprite(SpriteContext{&host, &random, hunger}, shape.left, shape.top, shape.width,
                                    shape.height, shape.nAng, shape.nHor, shape.nVer, shape.mouthDist, shape.minDist);
    EXPECT_EQ(random.remaining(), 0u);
    return s;
}

}  // namespace nib::testing
