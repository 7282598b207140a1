/*
 * Drives one nibbler tick by tick. createSprite copies the geometry and context, clamps the
 * heading count and runs init, which builds the behaviour tables from the hunger setting, chooses
 * a first action and draws a heading and frame. Each doAction performs one step of the current
 * action: it animates, moves along the heading, may turn, and for eating removes a disc at the
 * mouth. It then calls nextAction, which keeps the action or draws a new one by weight. Every
 * random number comes from the context's random source and every screen query from its host, so
 * both must be set before init or doAction.
 */
#include "engine/sprite.hpp"

#include <cassert>
#include <cmath>

#include "base/numeric.hpp"

namespace nib {
namespace {

// Whole percent from a draw: 0 to 99.
std::int16_t percentOf(double u) { return floorToInt16(100.0 * u); }

// Same result as "while >= count subtract count; while < 0 add count", without the loops and
// without 16-bit overflow on the way (a heading near a very large count plus a step).
std::int16_t wrapHeading(std::int32_t heading, std::int16_t count) {
    assert(count > 0 && "Sprite: nAng must be positive (createSprite makes it so)");
    // Example with count 8: heading -1 gives -1 % 8 = -1, then 7, then 7; heading 9 gives 1, then
    // 9, then 1.
    const std::int32_t wrapped = ((heading % count) + count) % count;
    return static_cast<std::int16_t>(wrapped);
}

// A frame index drawn in [0, count); a count below 1 plays as the single frame 0.
std::int16_t drawnIndex(std::int16_t count, double u) { return count < 1 ? std::int16_t{0} : floorToInt16(count * u); }

}  // namespace

BehaviourTables behaviourTables(std::int16_t hunger) {
    const double h = hunger;
    BehaviourTables t;
    // Before rounding the four weights add up to 100 for any hunger; hunger 50 gives {10, 40, 40,
    // 10}, and more hunger moves weight from wandering to eating.
    t.actionChance = {10, roundToInt16(65.0 - h / 2.0), roundToInt16(h / 2.0 + 15.0), 10};
    t.keepChance = {80, 95, roundToInt16(h / 10.0 + 89.0), 95};
    return t;
}

Sprite Sprite::createSprite(const SpriteContext& context, std::int16_t sLeft, std::int16_t ssTop, std::int16_t sWidth,
                            std::int16_t sHeight, std::int16_t numberAng, std::int16_t numberHor,
                            std::int16_t numberVer, std::int16_t moDist, std::int16_t miDist) {
    Sprite s;
    s.context_ = context;
    s.left = sLeft;
    s.top = ssTop;
    s.Width = sWidth;
    s.Height = sHeight;
    // Clamped here because init and headingAngle divide by nAng.
    s.nAng = usableAngles(numberAng);
    s.nHor = numberHor;
    s.nVer = numberVer;
    s.curNAng = 0;
    s.curNHor = 0;
    s.curNVer = 0;
    s.up = true;
    s.mouthDist = moDist;
    s.minDist = miDist;
    s.currentAction = kWalk;
    // Runs last: it reads hunger, nAng, nHor and nVer from the fields set above.
    s.init();
    return s;
}

void Sprite::init() {
    const BehaviourTables tables = behaviourTables(context_.hunger);
    actionChance = tables.actionChance;
    keepChance = tables.keepChance;
    // currentAction is kWalk here, so the first nextAction keeps walking when its keep draw
    // passes.
    nextAction();
    curNAng = floorToInt16(nAng * draw());
    curNHor = drawnIndex(nHor, draw());
    curNVer = drawnIndex(nVer, draw());
}

double Sprite::draw() {
    assert(context_.random && "Sprite: no random source; create sprites with createSprite");
    return context_.random->draw();
}

// Index 0 gives pi/2, which is up; with nAng 8, index 2 gives pi, which is left.
double Sprite::headingAngle() const { return curNAng * kTwoPi / nAng + kHalfPi; }

void Sprite::moveForward(double n) {
    const double a = headingAngle();
    left = roundToInt16(n * std::cos(a) + left);
    // Subtracted because screen y grows downwards: heading up (sin 1) lowers top by n.
    top = roundToInt16(top - n * std::sin(a));
}

std::int16_t Sprite::turningStep() const {
    // nAng 8 gives floor(0.5) = 0, raised to 1; nAng 64 gives 4.
    const std::int16_t s = floorToInt16(nAng / 16.0);
    return s == 0 ? std::int16_t{1} : s;
}

void Sprite::turnLeft() { curNAng = wrapHeading(std::int32_t{curNAng} + turningStep(), nAng); }

void Sprite::turnRight() { curNAng = wrapHeading(std::int32_t{curNAng} - turningStep(), nAng); }

void Sprite::turn(std::int16_t n) { curNAng = wrapHeading(std::int32_t{curNAng} + n, nAng); }

void Sprite::nextImage() {
    if (nHor <= 1) return;
    if (up) {
        curNHor = static_cast<std::int16_t>(curNHor + 1);
        if (curNHor >= nHor) {
            up = false;
            // With nHor 3 the frames run 0, 1, 2, then 3 is past the end and play resumes at 1
            // going down.
            curNHor = static_cast<std::int16_t>(nHor - 2);
        }
    } else {
        curNHor = static_cast<std::int16_t>(curNHor - 1);
        if (curNHor < 0) {
            curNHor = 1;
            up = true;
        }
    }
}

void Sprite::dontWalkOffScreen() {
    assert(context_.host && "Sprite: no host; create sprites with createSprite");
    // 32-bit sums: a corner far out must not overflow before it is compared.
    if (std::int32_t{left} + Width < 0) curNAng = roundToInt16(nAng * 0.75);
    if (left > context_.host->screenWidth()) curNAng = roundToInt16(nAng * 0.25);
    if (std::int32_t{top} + Height < 0) curNAng = roundToInt16(nAng * 0.5);
    if (top > context_.host->screenHeight()) curNAng = 0;
}

void Sprite::nextAction() {
    // An action outside the tables (only a direct write can give one) is never kept.
    const bool known = currentAction >= 0 && static_cast<std::size_t>(currentAction) < kActionCount;
    const std::int16_t keep = known ? keepChance[static_cast<std::size_t>(currentAction)] : std::int16_t{0};
    // keepDraw runs from 1 to 100, so a keep chance of 80 keeps the action on 80 of the 100
    // values.
    const std::int32_t keepDraw = percentOf(draw()) + 1;
    if (keepDraw <= keep) return;

    const std::int32_t p = percentOf(draw()) + 1;
    std::int32_t sum = 0;
    std::size_t i = 0;
    // Cumulative walk through the weights: with {10, 40, 40, 10} and p 55 the sums are 10, 50, 90,
    // stopping at i 3, which gives kEat. p is at least 1, so i is at least 1 and i - 1 cannot
    // underflow.
    while (p > sum && i < kActionCount) {
        sum += actionChance[i];
        ++i;
    }
    currentAction = static_cast<std::int16_t>(i - 1);
}

void Sprite::turnAtRandom() { turn(static_cast<std::int16_t>(floorToInt16(3.0 * draw()) - 1)); }

void Sprite::eatAtMouth() {
    assert(context_.host && "Sprite: no host; create sprites with createSprite");
    // Radius from 1 to 8 pixels.
    const auto r = static_cast<std::int16_t>(floorToInt16(8.0 * draw()) + 1);
    const double a = headingAngle();
    const std::int16_t cy = roundToInt16((Height / 2.0 + top) - mouthDist * std::sin(a));
    // The mouth lies mouthDist pixels from the sprite's centre along the heading.
    const std::int16_t cx = roundToInt16((Width / 2.0 + left) + mouthDist * std::cos(a));
    context_.host->eat(cx, cy, r);
}

void Sprite::doAction() {
    switch (currentAction) {
    case kWalk:
        nextImage();
        moveForward(4.0 - 2.0 * draw());
        dontWalkOffScreen();
        break;
    case kWander:
        nextImage();
        moveForward(4.0 - 2.0 * draw());
        // Values 91 to 99: a turn on about 9 ticks in 100.
        if (percentOf(draw()) > 90) turnAtRandom();
        dontWalkOffScreen();
        break;
    case kEat:
        eatAtMouth();
        nextImage();
        moveForward(2.0 * draw());
        if (percentOf(draw()) > 20) turnAtRandom();
        dontWalkOffScreen();
        break;
    case kTurnInPlace:
        if (percentOf(draw()) > 80) {
            nextImage();
            turn(floorToInt16(2.0 * draw()) == 0 ? std::int16_t{-1} : std::int16_t{1});
        }
        break;
    // Unknown actions do nothing, and nextAction always replaces them because their keep chance is
    // 0.
    default:
        break;
    }
    nextAction();
}

}  // namespace nib
