// The caterpillar: a long, plump green swallowtail caterpillar in a 64 x 64 frame, black bands
// with orange spots on every segment. Four frames: the body sways from one side to the other
// while the prolegs grip and let go.
#include <array>

#include "gallery.hpp"

namespace nibdraw {
namespace {

const Rgb kOutline{16, 34, 14};
const Rgb kGreen{126, 198, 72};
const Rgb kBelly{84, 150, 52};
const Rgb kBand{26, 28, 22};
const Rgb kSpot{246, 150, 30};
const Rgb kHeadColor{178, 136, 62};
const Rgb kCrease{52, 104, 36};
const Rgb kLeg{50, 70, 30};
constexpr double kRim = 0.65;

// The caterpillar is designed for a 56 pixel frame and drawn a little larger.
constexpr double kScale = 64.0 / 56.0;
constexpr int kSegments = 11;
constexpr double kHeadY = -21.2;
constexpr double kSpacing = 3.95;

// Half the body's width at segment k (0 is the head).
double halfWidth(int k) {
    constexpr std::array<double, kSegments + 1> widths{3.8, 4.6, 5.3, 5.9, 6.2, 6.3, 6.3, 6.2, 5.9, 5.4, 4.7, 3.9};
    return widths[static_cast<std::size_t>(k)];
}

// A segment: an ellipse across the body, turned to follow the spine.
struct Segment {
    Vec c;
    double angle;  // of the spine here, 0 when it runs straight down
    double rx;     // across the body
    double ry;     // along the body
    Vec local(Vec p) const { return rotateAbout(p, c, -angle) - c; }
};

class Caterpillar {
public:
    explicit Caterpillar(int frame) {
        // The sway: a gentle S whose bend passes from one side to the other over the four frames.
        const double bend = std::array{1.0, 1.0 / 3.0, -1.0 / 3.0, -1.0}[static_cast<std::size_t>(frame)];
        auto spineX = [bend](double y) {
            const double t = (y - kHeadY) / (kSpacing * kSegments);
            return 2.6 * bend * std::sin(3.14159265358979 * (1.25 * t - 0.15)) * (0.5 + 0.5 * t);
        };
        for (int k = 0; k <= kSegments; ++k) {
            const double y = kHeadY + kSpacing * k;
            const double slope = (spineX(y + 0.5) - spineX(y - 0.5));
            segments_.push_back({{spineX(y), y}, -std::atan(slope), halfWidth(k), k == 0 ? 3.6 : 2.3});
        }
        // The prolegs on segments 6 to 9 and the claspers at the tail just show beside the body;
        // those that grip spread out, the others are drawn in.
        for (const int k : {6, 7, 8, 9, 11}) {
            const double grip = ((k + frame) % 2 == 0) ? 1.0 : 0.3;
            const Segment& s = segments_[static_cast<std::size_t>(k)];
            for (const double side : {-1.0, 1.0}) {
                const Vec base = s.c + Vec{side * (s.rx - 1.6), 1.4};
                legs_.push_back({base, base + Vec{side * (1.4 + 0.9 * grip), 0.4 * grip}, 1.0});
            }
        }
    }

    std::optional<Rgb> sample(Vec p) const {
        p = p * (1.0 / kScale);
        if (auto c = head(p)) return c;
        for (int k = 1; k <= kSegments; ++k) {
            if (auto c = segment(p, k)) return c;
        }
        return sampleBones(p, legs_, kBelly, kOutline, kRim * 0.8);
    }

private:
    std::optional<Rgb> head(Vec p) const {
        const Segment& s = segments_[0];
        const Vec q = s.local(p);
        // Small mandibles and feelers in front.
        for (const double side : {-1.0, 1.0}) {
            const double jaw = segmentDistance(q, {1.0 * side, -3.2}, {0.4 * side, -4.4}) - 0.55;
            if (jaw <= 0) return kLeg;
            if (jaw <= kRim) return kOutline;
        }
        const Ellipse shape{{0, 0}, s.rx, s.ry};
        const double d = ellipseDistance(q, shape);
        if (d > kRim) return std::nullopt;
        if (d > 0) return kOutline;
        const Vec3 n = domeNormal(q, shape, 0.35);
        // Two dark stripes down the face, and the simple eyes at its sides.
        if (std::abs(std::abs(q.x) - 1.5) < 0.45 && q.y > -2.6) return shade(kBand, n, 0.45, 24, 0.6);
        if (length(Vec{std::abs(q.x), q.y} - Vec{3.0, -1.4}) < 0.6) return kBand;
        return shade(kHeadColor, n, 0.35, 24, 0.6);
    }

    // Each segment reaches back over the next one, so the body has no gaps.
    double bodyDistance(Vec p, int k) const {
        const Segment& s = segments_[static_cast<std::size_t>(k)];
        return ellipseDistance(s.local(p), {{0, 0.6}, s.rx, s.ry + 0.6});
    }

    std::optional<Rgb> segment(Vec p, int k) const {
        const Segment& s = segments_[static_cast<std::size_t>(k)];
        const Vec q = s.local(p);
        const Ellipse shape{{0, 0.6}, s.rx, s.ry + 0.6};
        const double d = ellipseDistance(q, shape);
        if (d > kRim) return std::nullopt;
        if (d > 0) {
            // Between two segments a soft crease; only the body's edge gets the dark outline.
            for (int next = k + 1; next <= kSegments; ++next) {
                if (bodyDistance(p, next) <= 0) return mix(kCrease, kGreen, 0.25 * (1.0 - std::abs(q.x) / s.rx));
            }
            return kOutline;
        }
        // Round across the body, and each segment a little domed of its own.
        const double across = std::clamp(q.x / s.rx, -1.0, 1.0);
        const Vec3 own = domeNormal(q, shape, 0.6);
        const Vec3 n =
            normalize({across * 0.8 + own.x * 0.3, own.y * 0.5, std::sqrt(1.0 - 0.6 * across * across) + 0.2});
        Rgb base = mix(kGreen, kBelly, std::pow(std::abs(across), 3.0));
        // Toward the tail the green deepens a little.
        base = mix(base, kBelly, 0.25 * k / kSegments);
        const double band = std::abs(q.y - 1.0);
        if (k < kSegments && band < 0.4 + 0.2 * (1.0 - std::abs(across)) && std::abs(across) < 0.8) {
            // The black band with its orange spots, one each side of the back.
            for (const double x : {-1.9, 1.9}) {
                if (length(q - Vec{x * s.rx / 6.0, 1.0}) < 0.95) return shade(kSpot, n, 0.5, 20, 0.5);
            }
            return shade(kBand, n, 0.45, 30, 0.7);
        }
        return shade(base, n, 0.32, 18, 0.6);
    }

    std::vector<Segment> segments_;
    std::vector<Bone> legs_;
};

}  // namespace

Scene caterpillarFrame(int frame) {
    return [caterpillar = Caterpillar(frame)](Vec p) { return caterpillar.sample(p); };
}

}  // namespace nibdraw
