#pragma once
// The running saver, without its window: start-up, the tick, eating, collisions, composition.
// It composes every frame into the memory its frame target lends and presents the rectangles
// that changed through it. Shells get theirs from the run set-up (run_setup.hpp), which alone
// builds them, and call animate() on every timer tick (and present the whole frame themselves
// after an expose).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite_host.hpp"
#include "graphics/surface.hpp"
#include "platform/platform.hpp"
#include "screen/saver_environment.hpp"
#include "settings/settings.hpp"

namespace nib {

class Sprite;
struct SaverModel;

class SaverScreen final : public SpriteHost {
public:
    // The whole start-up: eaten layer, kinds and population, working desktop, first frame.
    // `desktop` is the captured screen; its size is the screen's size. Frames are composed in
    // `target`, which outlives the screen; the first, the desktop itself, is copied into it and
    // not presented. A target whose memory is not the desktop's size, at start-up or at any later
    // tick, is refused with std::invalid_argument.
    SaverScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env, FrameTarget& target);
    // The same, composing into memory of its own (a MemoryFrame).
    SaverScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env);
    // Where there is no photograph: the desktop has the target's size and shows what the nibblers
    // eat to (startSaverWithoutDesktop).
    SaverScreen(const Settings& settings, const SaverEnvironment& env, FrameTarget& target);
    ~SaverScreen() override;
    SaverScreen(const SaverScreen&) = delete;
    SaverScreen& operator=(const SaverScreen&) = delete;

    // One timer tick: every nibbler's action in array order, collision avoidance when
    // collisionDetection is 1, then screen_refresh. A 16-bit overflow (possible on desktops
    // beyond kSafeDesktopSide) is thrown as an OverflowError naming the desktop. Returns the
    // rectangles of frame() that may differ from the previous frame (inside the screen, not
    // overlapping): exactly those it presented.
    const std::vector<Rect>& animate();
    // Acquires the target's memory, composes the frame there from the working desktop and the
    // nibblers as they are now, and presents the rectangles of animate().
    const std::vector<Rect>& screen_refresh();
    // The last composed frame, in the target's memory; before the first tick, the captured desktop.
    ConstSurfaceView frame() const;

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
    void start(const Settings& settings, std::optional<Surface> desktop, std::int32_t width, std::int32_t height,
               const SaverEnvironment& env);
    void lend(FrameTarget& target, SurfaceView frame);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace nib
