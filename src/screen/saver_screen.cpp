/*
 * Runs the saver on one screen. Each constructor gets a frame, fills the model through the shared
 * start-up, then builds the drawing sheets, the composer and the eat target from the filled model,
 * and records where frames go. `State` holds the model with those derived parts; they are rebuilt
 * in `start` only after the model is complete, since the composer is sized by the nibbler count.
 * `animate` moves the nibblers and optionally avoids collisions, then `screen_refresh` composes
 * into the target and presents the changed rectangles. The screen is also the sprites' host, so a
 * nibbler's bite comes back through `eat`, which tells the composer what changed.
 */
#include "screen/saver_screen.hpp"

#include <stdexcept>
#include <string>

#include "base/numeric.hpp"
#include "engine/sprite.hpp"
#include "screen/collisions.hpp"
#include "screen/eating.hpp"
#include "screen/frame_composer.hpp"
#include "screen/memory_frame.hpp"
#include "kinds/nibbler_sheets.hpp"
#include "kinds/rotation.hpp"
#include "screen/saver_model.hpp"

namespace nib {

struct SaverScreen::State {
    SaverModel model;
    NibblerSheets sheets;
    FrameComposer composer;
    CollisionAvoider collisions;
    EatTarget eatTarget;
    std::unique_ptr<MemoryFrame> ownFrame;  // when no shell lends memory
    FrameTarget* target = nullptr;
    SurfaceView frame;  // what the target lent last
};

SaverScreen::SaverScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env, FrameTarget& target)
    : state_(std::make_unique<State>()) {
    // Refused before the start-up's work.
    const SurfaceView frame = target.acquire();
    // The size is read here because `desktop` is moved into `start` on the next line and is empty
    // after that.
    const std::int32_t width = desktop.width(), height = desktop.height();
    checkFrameSize(frame, width, height);
    start(settings, std::move(desktop), width, height, env);
    lend(target, frame);
}

SaverScreen::SaverScreen(const Settings& settings, const SaverEnvironment& env, FrameTarget& target)
    : state_(std::make_unique<State>()) {
    const SurfaceView frame = target.acquire();
    // The desktop takes its size from the lent memory, so there is nothing to check at start-up;
    // `screen_refresh` still checks on every tick.
    start(settings, std::nullopt, frame.width(), frame.height(), env);
    lend(target, frame);
}

SaverScreen::SaverScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env)
    : state_(std::make_unique<State>()) {
    const std::int32_t width = desktop.width(), height = desktop.height();
    start(settings, std::move(desktop), width, height, env);
    // Its own memory starts as a copy of the desktop: written once.
    state_->ownFrame = std::make_unique<MemoryFrame>(state_->model.desktop);
    state_->target = state_->ownFrame.get();
    // Set now so that `frame()` shows the copied desktop before the first tick.
    state_->frame = state_->target->acquire();
}

// The first frame, the desktop itself, is copied into the target's memory and not presented.
void SaverScreen::lend(FrameTarget& target, SurfaceView frame) {
    const SaverModel& m = state_->model;
    // The whole desktop is copied, so the target's memory starts as the first frame; presenting it
    // is left to the shell.
    frame.copyFrom(m.desktop, m.desktop.bounds(), 0, 0);
    state_->target = &target;
    state_->frame = frame;
}

void SaverScreen::start(const Settings& settings, std::optional<Surface> desktop, std::int32_t width,
                        std::int32_t height, const SaverEnvironment& env) {
    SaverModel& m = state_->model;
    StripRotator rotator;
    // The lambda refers to the local `rotator`, so it may only be called while `start` runs.
    const StripRotation rotate = [&rotator](const NibblerKind& kind, std::int16_t headings) {
        return rotator.rotate(kind, headings);
    };
    if (desktop) {
        // `*this` is the sprites' host, so nibblers created here call back into this screen's
        // `eat` and screen size.
        startSaver(m, settings, std::move(*desktop), env, *this, rotate, env.memoryBudget);
    } else {
        startSaverWithoutDesktop(m, settings, width, height, env, *this, rotate, env.memoryBudget);
    }
    state_->sheets = NibblerSheets(m.kinds);
    state_->composer = FrameComposer(m.width, m.height, m.nibblers.size());
    // Holds a pointer into the model's eaten layer. That is valid for the screen's life because
    // `State` sits behind a `unique_ptr` and never moves.
    state_->eatTarget = {m.eaten.eatMode, m.eaten.eatColor, &m.eaten.layer};
}

SaverScreen::~SaverScreen() = default;

const std::vector<Rect>& SaverScreen::animate() {
    SaverModel& m = state_->model;
    try {
        for (Sprite& n : m.nibblers) n.doAction();
        // Only the value 1 turns avoidance on; any other value skips it.
        if (m.settings.collisionDetection == 1) state_->collisions.avoidCollisions(m.nibblers);
    } catch (const OverflowError& e) {
        // Rethrown with the desktop's size added, so the shell can show why a large desktop
        // failed.
        throw OverflowError(overflowOnDesktop(m.width, m.height, std::string("a tick failed (") + e.what() + ")"));
    }
    return screen_refresh();
}

const std::vector<Rect>& SaverScreen::screen_refresh() {
    State& s = *state_;
    SaverModel& m = s.model;
    // Acquired again on every refresh because the target may lend different memory each time; a
    // size change is refused here.
    const SurfaceView frame = s.target->acquire();
    checkFrameSize(frame, m.width, m.height);
    s.frame = frame;
    const std::vector<Rect>& changed = s.composer.compose(m.desktop, s.frame, m.nibblers, m.stripKindOf, s.sheets);
    s.target->present(changed);
    return changed;
}

ConstSurfaceView SaverScreen::frame() const { return state_->frame; }

const std::vector<Sprite>& SaverScreen::nibblers() const { return state_->model.nibblers; }

const SaverModel& SaverScreen::model() const { return state_->model; }

const std::vector<std::string>& SaverScreen::notes() const { return state_->model.notes; }

std::int16_t SaverScreen::eatMode() const { return state_->model.eaten.eatMode; }

Pixel SaverScreen::eatColor() const { return state_->model.eaten.eatColor; }

std::int32_t SaverScreen::screenWidth() const { return state_->model.width; }

std::int32_t SaverScreen::screenHeight() const { return state_->model.height; }

void SaverScreen::eat(std::int16_t cx, std::int16_t cy, std::int16_t r) {
    SaverModel& m = state_->model;
    // `eatDisc` changes the working desktop; the composer is told what it returned so that the
    // next frame redraws that part.
    state_->composer.desktopChanged(eatDisc(m.desktop, state_->eatTarget, cx, cy, r));
}

}  // namespace nib
