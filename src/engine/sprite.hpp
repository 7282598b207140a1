#pragma once
// One nibbler: where it is, which way it faces, which frame it shows and what it is doing.
//
// Headings: index k of nAng points at k * 2pi / nAng + pi/2, counter-clockwise with y up the
// screen, so 0 is up and a larger index is a turn to the nibbler's left.
//
// Heading counts below 3 (only a hand-edited settings file gives them) would leave the edge rule
// pointing at a heading with no frame set, and 0 would divide by zero. createSprite therefore
// stores usableAngles(numberAng): counts below 3 become 4, the smallest count the settings
// dialog offers. Counts above kMaxAngles become kMaxAngles: every heading costs a rotated copy of
// every kind's strip, and tens of thousands of them would exhaust memory at start-up. Counts in
// between are kept as given. The saver screen must build its frame sets for
// usableAngles(numberOfAngles) headings too, so every curNAng has a frame set.
//
// A frame count below 1 (a picture too flat for one frame) is played as a single frame: the
// animation never leaves column 0.
//
// Sprites are plain values: copying one copies its state and the (non-owning) pointers of its
// SpriteContext. The host and the random source must outlive every sprite that uses them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/random.hpp"
#include "engine/sprite_host.hpp"

namespace nib {

// What a sprite needs from outside; given to createSprite.
struct SpriteContext {
    SpriteHost* host = nullptr;      // screen size and eat()
    RandomSource* random = nullptr;  // every draw of the sprite
    std::int16_t hunger = 50;        // the hunger setting, read by init
};

// The actions, as values of Sprite::currentAction.
enum SpriteAction : std::int16_t { kWalk = 0, kWander = 1, kEat = 2, kTurnInPlace = 3 };
inline constexpr std::size_t kActionCount = 4;

// Weight (percent) of each action when a new one is chosen, and the chance (percent) that each
// action carries on for another tick; both indexed by action.
struct BehaviourTables {
    std::array<std::int16_t, kActionCount> actionChance{};
    std::array<std::int16_t, kActionCount> keepChance{};
};
BehaviourTables behaviourTables(std::int16_t hunger);

// The heading count a sprite and the saver screen's frame sets use for a numberOfAngles setting.
inline constexpr std::int16_t kMaxAngles = 360;  // one heading per degree
constexpr std::int16_t usableAngles(std::int16_t numberOfAngles) {
    if (numberOfAngles < 3) return 4;
    return numberOfAngles > kMaxAngles ? kMaxAngles : numberOfAngles;
}

class Sprite {
public:
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    std::int16_t nAng = 0;
    std::int16_t nHor = 0;
    std::int16_t nVer = 0;
    std::int16_t curNAng = 0;
    std::int16_t curNHor = 0;
    std::int16_t curNVer = 0;
    std::int16_t mouthDist = 0;
    std::int16_t minDist = 0;
    std::int16_t currentAction = 0;
    bool up = false;

    // A blank sprite; it only serves to call createSprite.
    Sprite() = default;

    // A new, initialised sprite (init has run: first action, heading and frame are drawn).
    // Static, so it may be called on a spare instance or on the class alike.
    static Sprite createSprite(const SpriteContext& context, std::int16_t sLeft, std::int16_t ssTop,
                               std::int16_t sWidth, std::int16_t sHeight, std::int16_t numberAng,
                               std::int16_t numberHor, std::int16_t numberVer, std::int16_t moDist,
                               std::int16_t miDist);

    // Fills the tables from the hunger, chooses an action, draws heading, frame and frame row.
    void init();
    // One tick of the current action; may move, turn, animate and eat.
    void doAction();
    // Keeps the current action or draws a new one.
    void nextAction();
    // Steps the animation forward and back through the frames: 0, 1, 2, 1, 0, 1, ...
    void nextImage();
    // Turns a sprite that lies wholly beyond a screen edge back towards the screen.
    void dontWalkOffScreen();
    // One turning step (1, or nAng / 16 from 32 headings on) to the left / to the right.
    void turnLeft();
    void turnRight();
    // n raw heading steps, positive to the left.
    void turn(std::int16_t n);
    // n pixels along the heading; each axis is rounded on its own.
    void moveForward(double n);

    const SpriteContext& context() const { return context_; }
    // Hands a copied sprite to another host and random source (a copy of a running screen).
    void setContext(const SpriteContext& context) { context_ = context; }

private:
    double draw();
    double headingAngle() const;
    std::int16_t turningStep() const;
    void eatAtMouth();
    void turnAtRandom();

    SpriteContext context_{};
    std::array<std::int16_t, kActionCount> actionChance{};
    std::array<std::int16_t, kActionCount> keepChance{};
};

}  // namespace nib
