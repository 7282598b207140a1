// The ant: a slim red wood ant on long legs, in a 32 x 32 frame. Three frames of a tripod gait.
#include <array>

#include "gallery.hpp"

namespace nibdraw {
namespace {

const Rgb kOutline{22, 10, 8};
const Rgb kHead{168, 60, 30};
const Rgb kThorax{190, 78, 36};
const Rgb kGasterColor{80, 30, 22};
const Rgb kLeg{176, 86, 42};
const Rgb kEye{16, 12, 12};
constexpr double kRim = 0.45;

const Ellipse kHeadShape{{0, -8.6}, 3.3, 3.0};
const Ellipse kPronotum{{0, -4.3}, 2.2, 1.6};
const Ellipse kMesosoma{{0, -2.2}, 1.7, 2.6};
const Ellipse kPetiole{{0, 1.3}, 1.05, 1.0};
const Ellipse kGaster{{0, 6.7}, 3.7, 4.5};
const std::array<Vec, 2> kEyes{Vec{-2.5, -9.3}, Vec{2.5, -9.3}};

// Left legs from the body outwards: coxa, knee, ankle, foot. A wide stance for a runner.
const std::array<std::vector<Vec>, 3> kLegs{
    std::vector<Vec>{{-1.2, -4.4}, {-5.0, -5.8}, {-7.0, -8.6}, {-7.6, -10.8}},  // front
    std::vector<Vec>{{-1.3, -2.6}, {-6.0, -3.6}, {-9.6, -1.2}, {-12.0, 0.6}},   // middle
    std::vector<Vec>{{-1.2, -0.8}, {-5.2, 0.8}, {-8.4, 5.4}, {-10.4, 9.4}},     // hind
};
constexpr double kLegSwing = 0.3;

class Ant {
public:
    explicit Ant(int frame) {
        // The first tripod (left front, right middle, left hind) leads in frame 0, the other in
        // frame 2.
        const double s = std::array{1.0, 0.0, -1.0}[static_cast<std::size_t>(frame)];
        for (int side = 0; side < 2; ++side) {
            for (int leg = 0; leg < 3; ++leg) {
                const bool firstTripod = (leg == 1) == (side == 1);
                const double swing = kLegSwing * (firstTripod ? s : -s);
                const auto joints = swungLimb(kLegs[static_cast<std::size_t>(leg)], swing, side == 1);
                for (const Bone& b : jointed(joints, {0.6, 0.5, 0.42})) legs_.push_back(b);
            }
            const auto antenna = swungLimb({{-1.7, -10.6}, {-4.4, -11.3}, {-5.7, -12.4}}, -0.12 * s, side == 1);
            for (const Bone& b : jointed(antenna, {0.4, 0.34})) antennae_.push_back(b);
        }
        mandibleSpread_ = 0.25 * s;
    }

    std::optional<Rgb> sample(Vec p) const {
        for (const Vec e : kEyes) {
            const double d = length(p - e) - 0.95;
            if (d <= 0) return shade(kEye, normalize({(p.x - e.x) / 0.95, (p.y - e.y) / 0.95, 0.8}), 0.6, 30, 0.8);
        }
        if (const double d = ellipseDistance(p, kHeadShape); d <= kRim) {
            if (d > 0) return kOutline;
            return shade(kHead, domeNormal(p, kHeadShape, 0.4), 0.32, 24, 0.7);
        }
        // Mandibles, opening and closing a little with the stride.
        for (const double side : {-1.0, 1.0}) {
            const Vec base{1.3 * side, -11.0};
            const Vec tip = rotateAbout({0.35 * side, -12.8}, base, mandibleSpread_ * side);
            const double d = segmentDistance(p, base, tip) - 0.55;
            if (d <= 0) return scale(kLeg, 0.75);
            if (d <= kRim) return kOutline;
        }
        if (auto c = sampleBones(p, antennae_, kLeg, kOutline, kRim)) return c;
        for (const Ellipse* part : {&kPronotum, &kMesosoma, &kPetiole}) {
            if (const double d = ellipseDistance(p, *part); d <= kRim) {
                if (d > 0) return kOutline;
                return shade(kThorax, domeNormal(p, *part, 0.3), 0.3, 26, 0.75);
            }
        }
        if (const double d = ellipseDistance(p, kGaster); d <= kRim) {
            if (d > 0) return kOutline;
            Rgb c = shade(kGasterColor, domeNormal(p, kGaster, 0.2), 0.4, 20, 0.55);
            // The rings of the gaster, as thin darker arcs.
            const double v = (p.y - kGaster.c.y) / kGaster.ry;
            for (const double ring : {-0.45, 0.05, 0.5}) {
                if (std::abs(v - ring - 0.08 * (p.x / kGaster.rx) * (p.x / kGaster.rx)) < 0.055) c = scale(c, 0.62);
            }
            return c;
        }
        return sampleBones(p, legs_, kLeg, kOutline, kRim);
    }

private:
    std::vector<Bone> legs_;
    std::vector<Bone> antennae_;
    double mandibleSpread_ = 0;
};

}  // namespace

Scene antFrame(int frame) {
    return [ant = Ant(frame)](Vec p) { return ant.sample(p); };
}

}  // namespace nibdraw
