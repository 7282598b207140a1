/*
 * Literal versions of eating, collision avoidance and frame composition, plus a screen that runs
 * the shared start-up and then uses them on every tick. ReferenceScreen keeps the model and two
 * surfaces. animate moves every nibbler, may steer them apart, composes the back buffer from the
 * desktop and then copies all of it to the screen surface.
 */
#include "reference/reference_screen.hpp"

#include <cmath>

#include "base/numeric.hpp"
#include "reference/literal_rotation.hpp"
#include "kinds/rotation.hpp"

namespace nib::reference {

void eat(Surface& desktop, const EatTarget& target, std::int16_t cx, std::int16_t cy, std::int16_t r) {
    if (target.eatMode != 0 && target.eatMode != 1) return;
    // With r = 1 the 3 by 3 square is scanned and its four corners, at distance sqrt 2, are
    // skipped, so five pixels change. Mode 0 paints the colour; mode 1 copies the layer's pixel at
    // the same place.
    for (std::int32_t y = cy - r; y <= cy + r; ++y) {
        for (std::int32_t x = cx - r; x <= cx + r; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= r) {
                if (target.eatMode == 0) {
                    desktop.set(x, y, target.color);
                } else {
                    // Outside the layer nothing is read that could reach the screen: the matching
                    // write falls outside the desktop as well.
                    desktop.set(x, y, target.layer->get(x, y));
                }
            }
        }
    }
}

void avoidCollisions(std::vector<Sprite>& nibblers) {
    const auto count = static_cast<std::int32_t>(nibblers.size());
    for (std::int32_t i = 0; i < count; ++i) {
        for (std::int32_t j = 0; j < count; ++j) {
            if (j == i) continue;
            Sprite& a = nibblers[static_cast<std::size_t>(i)];
            const Sprite& b = nibblers[static_cast<std::size_t>(j)];
            const std::int32_t dx = b.left - a.left;
            // dy is measured upward (a.top minus b.top), so theta is the direction from a to b
            // with y pointing up.
            const std::int32_t dy = a.top - b.top;
            const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            const std::int32_t contact = a.minDist + b.minDist;
            if (!(d < contact)) continue;
            double theta;
            if (dx != 0) {
                theta = std::atan(static_cast<double>(dy) / dx);
                if (dx < 0) theta += 3.14159265358979;
            } else {
                theta = dy >= 0 ? 1.5707963267949 : -1.5707963267949;
            }
            // phi is the heading's fraction of a turn minus b's bearing measured from straight up,
            // brought into [0, 1). For example, b straight above a gives theta pi/2 and f 0; with
            // curNAng 0, phi is 0 and a turns left. A phi strictly between 0.25 and 0.75 causes no
            // turn.
            const double f = (theta - 1.5707963267949) / 6.28318530717959;
            const double g = static_cast<double>(a.curNAng) / a.nAng - f;
            const double phi = g - std::floor(g);
            if (phi <= 0.25) a.turnLeft();
            if (phi >= 0.75) a.turnRight();
        }
    }
}

void composeFrame(const SaverModel& model, SurfaceView back) {
    const Rect screen{0, 0, model.width, model.height};
    back.copyFrom(model.desktop, screen, 0, 0);
    for (std::size_t k = 0; k < model.kinds.size(); ++k) {
        if (model.division.empty(k)) continue;
        for (std::int32_t j = model.division.kindFirst[k]; j <= model.division.kindLast[k]; ++j) {
            const Sprite& n = model.nibblers[static_cast<std::size_t>(j)];
            const auto drawnWith = static_cast<std::size_t>(model.stripKindOf[static_cast<std::size_t>(j)]);
            const Surface& strip = model.kinds[drawnWith].headingStrips()[static_cast<std::size_t>(n.curNAng)];
            // The column picks the horizontal frame, and the mask half sits Height rows below. The
            // mask is ANDed in first and the frame ORed after, so a white mask with a black frame
            // leaves the back buffer as it was.
            const std::int32_t sx = std::int32_t{n.curNHor} * n.Width;
            back.andFrom(strip, {sx, n.Height, n.Width, n.Height}, n.left, n.top);
            back.orFrom(strip, {sx, 0, n.Width, n.Height}, n.left, n.top);
        }
    }
}

ReferenceScreen::ReferenceScreen(const Settings& settings, Surface desktop, const SaverEnvironment& env,
                                 Rotation rotation) {
    StripRotation rotate = [](const NibblerKind& kind, std::int16_t headings) { return rotateStrips(kind, headings); };
    if (rotation == Rotation::Literal) {
        rotate = [](const NibblerKind& kind, std::int16_t headings) {
            return rotateStripsLiteral(kind.image, kind.layout(), headings);
        };
    }
    startSaver(model_, settings, std::move(desktop), env, *this, rotate);
    // Both buffers start as the desktop that start-up leaves in the model, so they can only be set
    // after startSaver.
    back_ = model_.desktop;
    screen_ = model_.desktop;
}

ReferenceScreen::ReferenceScreen(const SaverModel& state, ConstSurfaceView frame, RandomSource& random)
    : model_(state), back_(frame), screen_(frame) {
    rebindNibblers(model_, *this, random);
}

void ReferenceScreen::eat(std::int16_t cx, std::int16_t cy, std::int16_t r) {
    const EatTarget target{model_.eaten.eatMode, model_.eaten.eatColor, &model_.eaten.layer};
    reference::eat(model_.desktop, target, cx, cy, r);
}

void ReferenceScreen::animate() {
    for (Sprite& n : model_.nibblers) n.doAction();
    if (model_.settings.collisionDetection == 1) avoidCollisions(model_.nibblers);
    screenRefresh();
}

void ReferenceScreen::screenRefresh() {
    composeFrame(model_, back_);
    screen_.copyFrom(back_, {0, 0, model_.width, model_.height}, 0, 0);
}

}  // namespace nib::reference
