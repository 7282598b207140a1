// The tortoise: a high-domed land tortoise in a 96 x 96 frame, golden scutes with dark borders
// and growth rings. Three frames of a slow diagonal walk: left front and right hind foot reach
// forward together, then the others.
#include <array>
#include <cstdint>

#include "gallery.hpp"

namespace nibdraw {
namespace {

const Rgb kOutline{30, 22, 14};
const Rgb kScuteLight{214, 166, 70};
const Rgb kScuteDark{70, 44, 22};
const Rgb kSeam{34, 22, 12};
const Rgb kSkin{146, 126, 90};
const Rgb kSkinDark{88, 72, 50};
const Rgb kClaw{70, 56, 40};
const Rgb kEye{18, 14, 12};
const Rgb kBeak{196, 180, 140};
constexpr double kRim = 0.8;
constexpr double kPi = 3.14159265358979;

const Ellipse kShell{{0, 4.0}, 26.5, 31.0};
constexpr double kMarginalStart = 0.845;  // where the ring of marginal scutes begins, as a share of the shell
constexpr int kMarginals = 22;

// The inner scutes, by the point each grows from: five down the middle, four on each side.
const std::array<Vec, 13> kScutes{Vec{0, -17.5},   Vec{0, -6.0},      Vec{0, 5.0},      Vec{0, 16.0},
                                  Vec{0, 26.5},    Vec{-15.0, -13.0}, Vec{15.0, -13.0}, Vec{-17.6, -1.0},
                                  Vec{17.6, -1.0}, Vec{-17.0, 11.0},  Vec{17.0, 11.0},  Vec{-13.2, 21.6},
                                  Vec{13.2, 21.6}};

// A scute's colour by how far the point lies from its seams: dark at the border, golden inside,
// with growth rings parallel to the border.
Rgb scuteColor(double fromSeam) {
    const double t = std::clamp((fromSeam - 0.6) / 4.2, 0.0, 1.0);
    Rgb c = mix(kScuteDark, kScuteLight, t * t * (3 - 2 * t));
    if (fromSeam < 4.5 && std::abs(std::fmod(fromSeam, 1.5) - 0.75) < 0.2) c = scale(c, 0.82);
    return c;
}

// A repeatable pseudo-random number in [0, 1) for a grid cell.
double cellNoise(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFu) / 65536.0;
}

// Scaly skin, unlit: irregular scales (the cells of a jittered grid), each a little brighter on
// the side toward the light, with a dark crease around it, some darker than others.
Rgb scales(Vec p, double size, Rgb light, Rgb dark) {
    const double gx = p.x / size, gy = p.y / size;
    const int cx = static_cast<int>(std::floor(gx)), cy = static_cast<int>(std::floor(gy));
    double d1 = 1e9, d2 = 1e9;
    Vec nearest;
    int ox = 0, oy = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const Vec centre{cx + i + 0.2 + 0.6 * cellNoise(cx + i, cy + j),
                             cy + j + 0.2 + 0.6 * cellNoise(cy + j + 101, cx + i)};
            const double d = length(Vec{gx, gy} - centre);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                nearest = centre;
                ox = cx + i;
                oy = cy + j;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    const Vec local = Vec{gx, gy} - nearest;
    const Rgb base = mix(light, dark, 0.45 * cellNoise(ox + 7, oy + 13));
    // Lit from the top left: the far side of each scale a little darker.
    const double tilt = std::clamp(1.0 + 0.35 * (local.x * kLight.x + local.y * kLight.y) * 2.0, 0.7, 1.3);
    const Rgb c = scale(base, tilt);
    return (d2 - d1) * size < 0.45 ? mix(c, dark, 0.6) : c;
}

// Distance to a cone from a (radius ra) to b (radius rb).
double taperDistance(Vec p, Vec a, Vec b, double ra, double rb) {
    const Vec ab = b - a;
    const double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

// A leg from under the shell: the upper part (mostly hidden), the lower part, the foot and its
// claws.
struct Leg {
    Vec hip;
    Vec knee;
    Vec ankle;
    Vec foot;
    Vec clawDirection;
    int claws;
};

class Tortoise {
public:
    explicit Tortoise(int frame) {
        const double s = std::array{1.0, 0.0, -1.0}[static_cast<std::size_t>(frame)];
        for (const double side : {-1.0, 1.0}) {
            // Diagonal pairs: left front with right hind.
            const double front = side < 0 ? s : -s;
            const double hind = -front;
            const Vec wrist{side * (25.0 - 0.5 * std::abs(front)), -25.6 - 3.4 * front};
            legs_.push_back({{side * 14.0, -15.0},
                             {side * 21.8, -19.4 - 1.4 * front},
                             wrist,
                             wrist + Vec{side * 1.0, -1.8},
                             normalize2({side * 0.62, -1.0}),
                             5});
            const Vec ankle{side * (22.0 - 0.4 * std::abs(hind)), 26.4 - 3.0 * hind};
            legs_.push_back({{side * 13.5, 19.0},
                             {side * 19.8, 21.6 - 1.0 * hind},
                             ankle,
                             ankle + Vec{side * 0.9, 1.7},
                             normalize2({side * 0.8, 1.0}),
                             4});
        }
        headTurn_ = 0.05 * s;
        tailSway_ = -1.4 * s;
    }

    std::optional<Rgb> sample(Vec p) const {
        if (auto c = head(p)) return c;
        if (auto c = shell(p)) return c;
        if (auto c = neck(p)) return c;
        for (const Leg& leg : legs_) {
            if (auto c = limb(p, leg)) return c;
        }
        return tail(p);
    }

private:
    static Vec normalize2(Vec v) { return v * (1.0 / length(v)); }

    std::optional<Rgb> head(Vec p) const {
        const Vec q = rotateAbout(p, {0, -27.0}, -headTurn_);
        const Ellipse shape{{0, -36.0}, 6.4, 8.0};
        const double d = ellipseDistance(q, shape);
        if (d > kRim) return std::nullopt;
        if (d > 0) return kOutline;
        const Vec3 n = domeNormal(q, shape, 0.35);
        for (const double side : {-1.0, 1.0}) {
            const Vec eye{4.4 * side, -38.0};
            const double e = length(q - eye);
            if (e < 1.5) return shade(kEye, normalize({(q.x - eye.x), (q.y - eye.y), 1.0}), 0.5, 40, 1.4);
            if (e < 2.1) return kOutline;
            if (length(q - Vec{1.1 * side, -42.4}) < 0.45) return kOutline;  // nostrils
        }
        // The horny beak at the front, a few large plates on top.
        Rgb c = q.y < -41.6 ? kBeak : kSkin;
        const double plate = std::min(std::abs(q.x), std::abs(q.y + 36.5) * 1.3);
        if (q.y > -41.0 && plate < 0.35) c = kSkinDark;
        return shade(c, n, 0.35, 22, 0.35);
    }

    std::optional<Rgb> neck(Vec p) const {
        const Vec q = rotateAbout(p, {0, -27.0}, -headTurn_);
        const double d = taperDistance(q, {0, -22.0}, {0, -32.0}, 5.2, 4.6);
        if (d > kRim) return std::nullopt;
        if (d > 0) return kOutline;
        // Folds of skin across the neck.
        const double fold = std::abs(std::fmod(-q.y, 1.9) - 0.95);
        Rgb c = mix(kSkin, kSkinDark, 0.35 + 0.4 * std::abs(q.x) / 5.2);
        if (fold < 0.22) c = scale(c, 0.7);
        return c;
    }

    std::optional<Rgb> shell(Vec p) const {
        const double d = ellipseDistance(p, kShell);
        if (d > kRim) return std::nullopt;
        if (d > 0) return kOutline;
        const Vec q = p - kShell.c;
        const double k = std::hypot(q.x / kShell.rx, q.y / kShell.ry);
        Vec3 n = domeNormal(p, kShell, 0.3);
        Rgb c;
        if (k > kMarginalStart) {
            // The ring of marginal scutes, each with a yellow wedge widening to the rim.
            const double around = (std::atan2(q.y / kShell.ry, q.x / kShell.rx) + kPi / 2) / (2 * kPi) * kMarginals;
            const double within = around + 0.5 - std::floor(around + 0.5) - 0.5;  // -0.5 .. 0.5 across a scute
            const double arc = 2 * kPi * length(q) / kMarginals;                  // a scute's width here, in pixels
            if ((0.5 - std::abs(within)) * arc < 0.45 || (k - kMarginalStart) * kShell.ry < 0.45) {
                return shade(kSeam, n, 0.3, 18, 0.2);
            }
            c = scuteColor(std::min({(0.5 - std::abs(within)) * arc, (k - kMarginalStart) * kShell.ry, -d}) * 2.0);
            n = normalize({n.x * 1.3 + within * 0.3, n.y * 1.3, n.z});  // the rim flares out
        } else {
            // The inner scutes: the nearest seed owns the point; seams where two are about as near.
            double d1 = 1e9, d2 = 1e9;
            Vec own;
            for (const Vec seed : kScutes) {
                // Sideways distances count less, which turns the seams between the rows into the
                // zigzag of hexagonal scutes.
                const double ds = std::hypot((p.x - seed.x) * 0.65, p.y - seed.y);
                if (ds < d1) {
                    d2 = d1;
                    d1 = ds;
                    own = seed;
                } else if (ds < d2) {
                    d2 = ds;
                }
            }
            if (d2 - d1 < 0.9) return shade(kSeam, n, 0.3, 18, 0.2);
            // Each scute a low pyramid of its own on the shell's dome.
            const Vec r = p - own;
            n = normalize({n.x + r.x * 0.05, n.y + r.y * 0.05, n.z});
            c = scuteColor(std::min((d2 - d1) / 2.0, (kMarginalStart - k) * kShell.ry) * 1.4);
        }
        return shade(c, n, 0.32, 20, 0.3);
    }

    std::optional<Rgb> limb(Vec p, const Leg& leg) const {
        // Claws first: they lie on the ground in front of the toes.
        const Vec across{-leg.clawDirection.y, leg.clawDirection.x};
        for (int i = 0; i < leg.claws; ++i) {
            const double spread = (i - (leg.claws - 1) / 2.0) * 1.6;
            const Vec base = leg.foot + leg.clawDirection * (3.4 - 0.12 * spread * spread) + across * spread;
            const double d = taperDistance(p, base, base + leg.clawDirection * 1.8 + across * (spread * 0.3), 0.7, 0.3);
            if (d <= 0) return kClaw;
            if (d <= kRim * 0.6) return kOutline;
        }
        const double d = std::min({length(p - leg.foot) - 4.0, taperDistance(p, leg.knee, leg.ankle, 4.8, 4.0),
                                   taperDistance(p, leg.hip, leg.knee, 5.4, 4.8)});
        if (d > kRim) return std::nullopt;
        if (d > 0) return kOutline;
        // Round across the limb: lit on the side toward the light, darker underneath.
        const Vec axis = leg.ankle - leg.knee;
        const Vec side = Vec{-axis.y, axis.x} * (1.0 / length(axis));
        const double off = std::clamp(dot(p - leg.knee, side) / 4.8, -1.0, 1.0);
        const Vec3 n = normalize({side.x * off, side.y * off, std::sqrt(1.0 - off * off) + 0.3});
        return shade(scales(p, 2.6, kSkin, kSkinDark), n, 0.45, 16, 0.25);
    }

    std::optional<Rgb> tail(Vec p) const {
        const double d = taperDistance(p, {0, 33.0}, {tailSway_, 39.6}, 2.8, 0.7);
        if (d > kRim) return std::nullopt;
        if (d > 0) return kOutline;
        return mix(kSkin, kSkinDark, 0.4);
    }

    std::vector<Leg> legs_;
    double headTurn_ = 0;
    double tailSway_ = 0;
};

}  // namespace

Scene tortoiseFrame(int frame) {
    return [tortoise = Tortoise(frame)](Vec p) { return tortoise.sample(p); };
}

}  // namespace nibdraw
