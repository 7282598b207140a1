#pragma once
// The literal saver screen: every tick copies the whole desktop to the back buffer, draws every
// nibbler with a mask blit and a frame blit, and copies the whole back buffer to the screen;
// collision avoidance tests every ordered pair; eating tests and paints one pixel at a time.
// It is the oracle the fast saver screen is compared against, in tests and in benchmarks.
#include <cstdint>
#include <vector>

#include "engine/sprite.hpp"
#include "graphics/surface.hpp"
#include "screen/eating.hpp"
#include "screen/saver_model.hpp"
#include "screen/saver_environment.hpp"

namespace nib::reference {

// eat(cx, cy, r): every point of the square around the centre whose distance, in double
// precision, is at most r; one pixel read and written at a time, cut off by the surfaces.
void eat(Surface& desktop, const EatTarget& target, std::int16_t cx, std::int16_t cy, std::int16_t r);

// Every ordered pair (i outer, j inner, both in array order); turns take effect at once.
void avoidCollisions(std::vector<Sprite>& nibblers);

// The whole desktop to the back buffer, then every kind's nibblers through mask and frame.
void composeFrame(const SaverModel& model, SurfaceView back);

enum class Rotation { Fast, Literal };

class ReferenceScreen final : public SpriteHost {
public:
    // The same start-up as the saver screen; `rotation` picks the rotation of the strips.
    ReferenceScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env,
                    Rotation rotation = Rotation::Fast);
    // Continues a run from a copy of its state and its last frame; every later draw comes from
    // `random`.
    ReferenceScreen(const SaverModel& state, ConstSurfaceView frame, RandomSource& random);
    ReferenceScreen(const ReferenceScreen&) = delete;
    ReferenceScreen& operator=(const ReferenceScreen&) = delete;

    // doAction of every nibbler, avoidCollisions when collisionDetection is 1, screen_refresh.
    void animate();
    void screenRefresh();

    const Surface& frame() const { return screen_; }
    const SaverModel& model() const { return model_; }
    const std::vector<Sprite>& nibblers() const { return model_.nibblers; }

    std::int32_t screenWidth() const override { return model_.width; }
    std::int32_t screenHeight() const override { return model_.height; }
    void eat(std::int16_t cx, std::int16_t cy, std::int16_t r) override;

private:
    SaverModel model_;
    Surface back_;    // picBuffer: where each frame is composed
    Surface screen_;  // picScreen: what is on the screen
};

}  // namespace nib::reference
