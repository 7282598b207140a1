// The ladybird: a round, glossy seven-spot ladybird in a 40 x 40 frame. Two frames: the legs
// of one tripod reach forward while the other pushes back.
#include <array>

#include "gallery.hpp"

namespace nibdraw {
namespace {

const Rgb kOutline{14, 8, 8};
const Rgb kRed{212, 34, 26};
const Rgb kBlack{30, 26, 28};
const Rgb kWhite{236, 232, 222};
const Rgb kLeg{40, 34, 34};
constexpr double kRim = 0.6;

const Ellipse kElytra{{0, 2.6}, 12.6, 13.4};
const Ellipse kPronotum{{0, -10.0}, 8.0, 4.1};
const Ellipse kHeadShape{{0, -13.4}, 4.4, 2.9};
// The seven spots: one across the seam behind the pronotum, three on each wing case.
struct Spot {
    Vec c;
    double r;
};
const std::array<Spot, 7> kSpots{Spot{{0, -6.6}, 2.6},   Spot{{-5.6, -3.0}, 2.4}, Spot{{5.6, -3.0}, 2.4},
                                 Spot{{-8.0, 4.8}, 2.6}, Spot{{8.0, 4.8}, 2.6},   Spot{{-4.2, 10.2}, 2.2},
                                 Spot{{4.2, 10.2}, 2.2}};

// Left legs, from under the body: hip, knee, foot.
const std::array<std::vector<Vec>, 3> kLegs{
    std::vector<Vec>{{-5.0, -6.0}, {-10.0, -8.6}, {-13.0, -11.0}},
    std::vector<Vec>{{-6.0, -1.0}, {-12.4, -1.8}, {-15.4, -0.4}},
    std::vector<Vec>{{-6.0, 4.0}, {-11.8, 6.8}, {-14.0, 9.6}},
};

class Ladybird {
public:
    explicit Ladybird(int frame) {
        const double s = frame == 0 ? 1.0 : -1.0;
        for (int side = 0; side < 2; ++side) {
            for (int leg = 0; leg < 3; ++leg) {
                const bool firstTripod = (leg == 1) == (side == 1);
                const auto joints =
                    swungLimb(kLegs[static_cast<std::size_t>(leg)], 0.2 * (firstTripod ? s : -s), side == 1);
                for (const Bone& b : jointed(joints, {0.9, 0.75})) legs_.push_back(b);
            }
            const auto antenna = swungLimb({{-2.6, -15.2}, {-4.2, -16.4}, {-5.2, -16.0}}, 0.14 * s, side == 1);
            for (const Bone& b : jointed(antenna, {0.5, 0.65})) antennae_.push_back(b);
        }
    }

    std::optional<Rgb> sample(Vec p) const {
        if (const double d = ellipseDistance(p, kHeadShape); d <= kRim) {
            if (d > 0) return kOutline;
            const Vec3 n = domeNormal(p, kHeadShape, 0.4);
            // Two pale cheek patches.
            for (const double side : {-1.0, 1.0}) {
                if (length(p - Vec{2.5 * side, -13.8}) < 1.1) return shade(kWhite, n, 0.45, 30, 0.6);
            }
            return shade(kBlack, n, 0.45, 30, 1.0);
        }
        if (auto c = sampleBones(p, antennae_, kLeg, kOutline, kRim)) return c;
        if (const double d = ellipseDistance(p, kPronotum); d <= kRim) {
            if (d > 0) return kOutline;
            const Vec3 n = domeNormal(p, kPronotum, 0.3);
            // The white patches at the front corners of the pronotum.
            for (const double side : {-1.0, 1.0}) {
                if (ellipseDistance(p, {{5.9 * side, -10.9}, 2.4, 2.3}) < 0) return shade(kWhite, n, 0.42, 30, 0.7);
            }
            return shade(kBlack, n, 0.42, 34, 1.1);
        }
        if (const double d = ellipseDistance(p, kElytra); d <= kRim) {
            if (d > 0) return kOutline;
            const Vec3 n = domeNormal(p, kElytra, 0.08);
            // The seam between the wing cases, parting a little at the tail.
            const double parting = std::max(0.0, (p.y - 12.0) * 0.25);
            if (std::abs(p.x) < 0.42 + parting && p.y > -6.0) return kOutline;
            for (const Spot& spot : kSpots) {
                if (length(p - spot.c) < spot.r) return shade(kBlack, n, 0.4, 40, 1.25);
            }
            return shade(kRed, n, 0.3, 40, 1.25);
        }
        return sampleBones(p, legs_, kLeg, kOutline, kRim);
    }

private:
    std::vector<Bone> legs_;
    std::vector<Bone> antennae_;
};

}  // namespace

Scene ladybirdFrame(int frame) {
    return [ladybird = Ladybird(frame)](Vec p) { return ladybird.sample(p); };
}

}  // namespace nibdraw
