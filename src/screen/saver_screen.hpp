#pragma once
// The running saver, without its window: start-up, the tick, eating, collisions, composition.
// A shell captures the desktop, builds one of these, calls animate() on every timer tick and
// puts the returned rectangles of frame() on screen (all of frame() after an expose).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite_host.hpp"
#include "graphics/surface.hpp"
#include "screen/saver_environment.hpp"
#include "settings/settings.hpp"

namespace nib {

class Sprite;
struct SaverModel;

class SaverScreen final : public SpriteHost {
public:
    // The whole start-up: eaten layer, kinds and population, working desktop, back buffer.
    // `desktop` is the captured screen; its size is the screen's size. A shell that lends its
    // frame memory (see lendFrame) may lend it here, so that no back buffer of the saver's own is
    // ever made; it throws std::invalid_argument for a view of another size.
    SaverScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env, Surface frame = {});
    ~SaverScreen() override;
    SaverScreen(const SaverScreen&) = delete;
    SaverScreen& operator=(const SaverScreen&) = delete;

    // One timer tick: every nibbler's action in array order, collision avoidance when
    // collisionDetection is 1, then screen_refresh. A 16-bit overflow (possible on desktops
    // beyond kSafeDesktopSide) is thrown as an OverflowError naming the desktop. Returns the rectangles of frame() that may
    // differ from the previous frame (inside the screen, not overlapping); the shell puts exactly
    // those on screen.
    const std::vector<Rect>& animate();
    // Composes the frame from the working desktop and the nibblers as they are now; the
    // rectangles are those of animate().
    const std::vector<Rect>& screen_refresh();
    // The last composed frame; before the first tick, the captured desktop.
    const Surface& frame() const;
    // Composes every later frame into `memory`, a view of the screen's size that the shell lends
    // (its DIB section, its shared-memory image), so that nothing is copied per tick; the current
    // frame is copied there first. An empty surface takes the frame back into own memory.
    // Throws std::invalid_argument for a view of another size.
    void lendFrame(Surface memory);

    std::int32_t screenWidth() const override;
    std::int32_t screenHeight() const override;
    // Replaces the disc of radius r around (cx, cy) of the working desktop (rim included, cut
    // off at the screen's edges) by the eat colour or the eaten layer; nothing for an eatMode
    // outside 0 and 1. Shows with the next frame.
    void eat(std::int16_t cx, std::int16_t cy, std::int16_t r) override;

    // For tests, benchmarks and tools: the eat mode of this run (0 when the image to eat to is
    // missing or does not load), the eat colour, the nibblers, and the whole state of the run.
    std::int16_t eatMode() const;
    Pixel eatColor() const;
    const std::vector<Sprite>& nibblers() const;
    const SaverModel& model() const;
    // What the start-up gave up and why, one line each (a kind or the image to eat to that fell
    // back, headings cut to keep the run within its memory budget); the shell shows them.
    const std::vector<std::string>& notes() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace nib
