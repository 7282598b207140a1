/*
 * Builds one pose of the walking beetle and answers colour queries point by point. The constructor
 * turns the frame number into a phase, then bends and mirrors fixed leg and antenna coordinates
 * into capsule segments and sets the mandible spread. `sample` tests the parts in a fixed order:
 * eyes, head, mandibles, pronotum, shell, then limbs. The first part that claims a point wins, so
 * earlier parts cover later ones.
 */
#include "beetle.hpp"

#include <algorithm>
#include <array>

namespace nibdraw {
namespace {

const Rgb kOutline{12, 24, 16};
const Rgb kShell{40, 158, 92};
const Rgb kShellDeep{18, 78, 52};
const Rgb kPronotum{58, 150, 78};
const Rgb kHead{34, 112, 66};
const Rgb kEye{40, 22, 14};
const Rgb kLimb{104, 84, 50};
const Rgb kClub{196, 150, 64};
const Rgb kMandible{120, 90, 44};

const Ellipse kElytra{{0, 5.0}, 9.7, 12.5};
const Ellipse kPronotumShape{{0, -9.0}, 7.7, 5.0};
const Ellipse kHeadShape{{0, -15.2}, 4.8, 3.8};
constexpr double kEyeRadius = 1.4;
const std::array<Vec, 2> kEyes{Vec{-3.6, -16.0}, Vec{3.6, -16.0}};

// The walking cycle: how far the first tripod (left front, right middle, left hind) has swung
// forward in each frame; the other tripod swings the opposite way.
constexpr std::array<double, 4> kPhase{1.0, 1.0 / 3.0, -1.0 / 3.0, -1.0};
constexpr double kLegSwing = 0.3;
constexpr double kAntennaSway = 0.11;

}  // namespace

// A segment is never drawn narrower than `minStroke` across. For example, with `minStroke` 2,
// `stroke(0.45)` gives 1.0.
double Beetle::stroke(double r) const { return std::max(r, style_.minStroke / 2.0); }

Beetle::Beetle(int frame, Style style) : style_(style) {
    // `frame` indexes `kPhase` unchecked, so it must be 0..3.
    const double s = kPhase[static_cast<std::size_t>(frame)];
    // For example, frame 1 gives s = 1/3 and a swing of 0.1 radians.
    const double a = kLegSwing * s;
    //      attach            knee               ankle              tip            swing
    addLeg({-5.6, -8.6}, {-10.0, -10.6}, {-11.9, -15.0}, {-11.9, -17.2}, a, false);  // left front
    addLeg({-7.8, -1.8}, {-12.9, -2.6}, {-16.6, 1.2}, {-18.2, 3.4}, -a, false);      // left middle
    addLeg({-7.0, 4.2}, {-12.2, 7.8}, {-14.2, 13.2}, {-14.3, 15.6}, a, false);       // left hind
    // The right legs reuse the left coordinates and are mirrored after bending. The mirror
    // reverses the turn, so a given sign swings both sides the same way. The signs alternate so
    // that the two tripods move oppositely.
    addLeg({-5.6, -8.6}, {-10.0, -10.6}, {-11.9, -15.0}, {-11.9, -17.2}, -a, true);  // right front
    addLeg({-7.8, -1.8}, {-12.9, -2.6}, {-16.6, 1.2}, {-18.2, 3.4}, a, true);        // right middle
    addLeg({-7.0, 4.2}, {-12.2, 7.8}, {-14.2, 13.2}, {-14.3, 15.6}, -a, true);       // right hind
    addAntenna({-2.6, -17.8}, {-4.6, -19.9}, {-6.9, -19.6}, kAntennaSway * s, false);
    addAntenna({-2.6, -17.8}, {-4.6, -19.9}, {-6.9, -19.6}, -kAntennaSway * s, true);
    // Depends only on |s|, so the jaws open 0.1 radians at frames 0 and 3 and about 0.033 radians
    // at frames 1 and 2.
    mandibleSpread_ = 0.10 * std::abs(s);
}

void Beetle::addLeg(Vec attach, Vec knee, Vec ankle, Vec tip, double swing, bool mirrored) {
    // The lower leg bends a little more as the leg swings back.
    knee = rotateAbout(knee, attach, swing);
    // The ankle is first carried round with the whole leg, then turned about the already moved
    // knee. This is why the knee must be rotated first. With a swing of 0.3, the lower leg turns
    // back by 0.105.
    ankle = rotateAbout(rotateAbout(ankle, attach, swing), knee, -0.35 * swing);
    // The tip follows all three joint turns in order, with a further -0.2 × swing at the ankle.
    tip = rotateAbout(rotateAbout(rotateAbout(tip, attach, swing), knee, -0.35 * swing), ankle, -0.2 * swing);
    auto m = [mirrored](Vec v) { return mirrored ? Vec{-v.x, v.y} : v; };
    // The radii taper from 0.78 at the body to 0.45 at the foot.
    legs_.push_back(
        {{{m(attach), m(knee), stroke(0.78)}, {m(knee), m(ankle), stroke(0.6)}, {m(ankle), m(tip), stroke(0.45)}},
         kLimb});
}

void Beetle::addAntenna(Vec base, Vec bend, Vec tip, double sway, bool mirrored) {
    // The bend and the tip both turn about the base only, so the antenna sways as a rigid piece.
    bend = rotateAbout(bend, base, sway);
    tip = rotateAbout(tip, base, sway);
    auto m = [mirrored](Vec v) { return mirrored ? Vec{-v.x, v.y} : v; };
    antennae_.push_back({{{m(base), m(bend), stroke(0.36)}, {m(bend), m(tip), stroke(0.36)}}, kLimb});
    // `clubs_[i]` belongs to `antennae_[i]`, and `limbs` relies on this pairing.
    clubs_.push_back(m(tip));
}

std::optional<Rgb> Beetle::limbs(Vec p, double outline) const {
    // Antennae and their clubs lie above the legs.
    for (std::size_t i = 0; i < antennae_.size(); ++i) {
        const double d = length(p - clubs_[i]) - stroke(0.95);
        if (d <= 0) return shade(kClub, normalize({(p.x - clubs_[i].x), (p.y - clubs_[i].y), 0.9}), 0.35, 12, 0.35);
        if (d <= outline) return kOutline;
    }
    // Antennae are tested before legs, and within a group the first limb and segment to claim a
    // point win. An outline ring therefore also covers any later segment beneath it.
    for (const auto* group : {&antennae_, &legs_}) {
        for (const Limb& limb : *group) {
            for (const Segment& seg : limb.segments) {
                const double d = segmentDistance(p, seg.a, seg.b);
                if (d <= seg.radius) {
                    // A round cross-section: lit along the upper-left side.
                    const Vec ab = seg.b - seg.a;
                    const Vec normal2 = Vec{-ab.y, ab.x} * (1.0 / length(ab));
                    // The signed offset across the segment, from -1 on one edge to 1 on the other.
                    const double side = dot(p - seg.a, normal2) / seg.radius;
                    const double facing = side * (normal2.x * kLight.x + normal2.y * kLight.y) /
                                          std::max(1e-9, std::hypot(kLight.x, kLight.y));
                    // Brightness runs from 0.35 to 1.25. For example, `facing` = 1 gives 0.8 +
                    // 0.45 = 1.25.
                    return scale(limb.color, 0.8 + 0.45 * facing);
                }
                if (d <= seg.radius + outline) return kOutline;
            }
        }
    }
    return std::nullopt;
}

std::optional<Rgb> Beetle::sample(Vec p) const {
    // With the default style this stays 0.62, and it grows only when `minStroke` exceeds 1.55.
    const double outline = std::max(style_.outline, style_.minStroke * 0.4);

    // Eyes, glossy black with a spark.
    for (const Vec e : kEyes) {
        const double d = length(p - e) - kEyeRadius;
        if (d <= 0) {
            const Vec3 n = normalize({(p.x - e.x) / kEyeRadius, (p.y - e.y) / kEyeRadius, 0.8});
            return shade(kEye, n, 0.55, 45, 1.3);
        }
        if (d <= outline * 0.7) return kOutline;
    }

    // Head, with a faint ridge down its middle.
    if (const double d = ellipseDistance(p, kHeadShape); d <= outline) {
        if (d > 0) return kOutline;
        Rgb c = shade(kHead, domeNormal(p, kHeadShape, 0.5), 0.3, 22, 0.55);
        if (std::abs(p.x) < 0.35 && p.y < -13.0) c = scale(c, 0.8);
        return c;
    }

    // Mandibles: two short hooks in front of the head.
    for (const double side : {-1.0, 1.0}) {
        // Opposite signs per side turn the two hooks symmetrically about their bases.
        const double spread = mandibleSpread_ * side;
        const Vec base{1.5 * side, -17.8};
        const Vec mid = rotateAbout({2.0 * side, -19.8}, base, -spread);
        const Vec tip = rotateAbout({0.7 * side, -20.8}, base, -spread);
        const double d =
            std::min(segmentDistance(p, base, mid) - stroke(0.62), segmentDistance(p, mid, tip) - stroke(0.45));
        // Lightens towards the tips: y = -18 gives 0.9, and y = -21 gives 1.15.
        if (d <= 0) return scale(kMandible, 0.9 + 0.25 * (-p.y - 18.0) / 3.0);
        if (d <= outline) return kOutline;
    }

    // Pronotum: the shield behind the head, a little golden.
    if (const double d = ellipseDistance(p, kPronotumShape); d <= outline) {
        if (d > 0) return kOutline;
        Rgb c = shade(kPronotum, domeNormal(p, kPronotumShape, 0.35), 0.28, 26, 0.8);
        return c;
    }

    // Elytra: the shell, two domed halves with a seam and fine grooves.
    if (const double d = ellipseDistance(p, kElytra); d <= outline) {
        if (d > 0) return kOutline;
        const double side = p.x < 0 ? -1.0 : 1.0;
        // Each half of the shell gets its own narrower dome, centred 4.7 units off the midline.
        const Ellipse half{{4.7 * side, kElytra.c.y - 0.5}, 5.4, kElytra.ry};
        const Vec3 whole = domeNormal(p, kElytra, 0.15);
        const Vec3 own = domeNormal(p, half, 0.45);
        const Vec3 n =
            normalize({whole.x * 0.55 + own.x * 0.45, whole.y * 0.55 + own.y * 0.45, whole.z * 0.55 + own.z * 0.45});
        // Depth of colour towards the tail.
        const double t = std::clamp((p.y - kElytra.c.y + kElytra.ry) / (2 * kElytra.ry), 0.0, 1.0);
        Rgb c = shade(mix(kShell, kShellDeep, 0.45 * t * t), n, 0.26, 30, 0.95);
        const double seam = std::abs(p.x);
        // A seam 0.84 units wide down the middle, behind y = -4.5.
        if (seam < 0.42 && p.y > -4.5) return mix(kOutline, c, 0.25);
        for (const double groove : {3.1, 6.2}) {
            const double g = std::abs(seam - groove);
            // The outer groove stops earlier, at 9.3, against 12.4 for the inner one.
            if (g < 0.32 && p.y > -3.0 && p.y < 15.5 - groove) c = scale(c, 0.86);
        }
        return c;
    }

    // Limbs are tested last, so the body covers where they join it.
    return limbs(p, outline);
}

}  // namespace nibdraw
