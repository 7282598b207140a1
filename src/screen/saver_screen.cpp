#include "screen/saver_screen.hpp"

#include <stdexcept>
#include <string>

#include "base/numeric.hpp"
#include "engine/sprite.hpp"
#include "screen/collisions.hpp"
#include "screen/eating.hpp"
#include "screen/frame_composer.hpp"
#include "screen/nibbler_sheets.hpp"
#include "screen/rotation.hpp"
#include "screen/saver_model.hpp"

namespace nib {

struct SaverScreen::State {
    SaverModel model;
    NibblerSheets sheets;
    FrameComposer composer;
    CollisionAvoider collisions;
    EatTarget eatTarget;
};

SaverScreen::SaverScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env, Surface frame)
    : state_(std::make_unique<State>()) {
    SaverModel& m = state_->model;
    if (!frame.empty()) checkLentFrame(frame, desktop.width(), desktop.height());
    StripRotator rotator;
    startSaver(
        m, settings, std::move(desktop), env, *this,
        [&rotator](const NibblerKind& kind, std::int16_t headings) { return rotator.rotate(kind, headings); },
        kRunMemoryBudget, std::move(frame));
    state_->sheets = NibblerSheets(m);
    state_->composer = FrameComposer(m.width, m.height, m.nibblers.size());
    state_->eatTarget = {m.eaten.eatMode, m.eaten.eatColor, &m.eaten.layer};
}

SaverScreen::~SaverScreen() = default;

const std::vector<Rect>& SaverScreen::animate() {
    SaverModel& m = state_->model;
    try {
        for (Sprite& n : m.nibblers) n.doAction();
        if (m.settings.collisionDetection == 1) state_->collisions.avoidCollisions(m.nibblers);
    } catch (const OverflowError& e) {
        throw OverflowError(overflowOnDesktop(m.width, m.height, std::string("a tick failed (") + e.what() + ")"));
    }
    return screen_refresh();
}

const std::vector<Rect>& SaverScreen::screen_refresh() {
    SaverModel& m = state_->model;
    return state_->composer.compose(m.desktop, m.back, m.nibblers, m.stripKindOf, state_->sheets);
}

const Surface& SaverScreen::frame() const { return state_->model.back; }

void SaverScreen::lendFrame(Surface memory) {
    Surface& back = state_->model.back;
    if (memory.empty()) {
        if (back.isView()) back = Surface(back);  // an owned copy
        return;
    }
    checkLentFrame(memory, back.width(), back.height());
    memory.copyFrom(back, back.bounds(), 0, 0);
    back = std::move(memory);
}

const std::vector<Sprite>& SaverScreen::nibblers() const { return state_->model.nibblers; }

const SaverModel& SaverScreen::model() const { return state_->model; }

const std::vector<std::string>& SaverScreen::notes() const { return state_->model.notes; }

std::int16_t SaverScreen::eatMode() const { return state_->model.eaten.eatMode; }

Pixel SaverScreen::eatColor() const { return state_->model.eaten.eatColor; }

std::int32_t SaverScreen::screenWidth() const { return state_->model.width; }

std::int32_t SaverScreen::screenHeight() const { return state_->model.height; }

void SaverScreen::eat(std::int16_t cx, std::int16_t cy, std::int16_t r) {
    SaverModel& m = state_->model;
    state_->composer.desktopChanged(eatDisc(m.desktop, state_->eatTarget, cx, cy, r));
}

}  // namespace nib
