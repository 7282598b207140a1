#pragma once
// The small geometry and lighting kit the creatures are drawn with. Shapes are given in "design
// units" around the frame's centre (x to the right, y down); one design unit is one pixel of the
// creature's frame unless a picture scales it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace nibdraw {

struct Vec {
    double x = 0;
    double y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double length(Vec a) { return std::sqrt(dot(a, a)); }

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};
inline Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb scale(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

struct Vec3 {
    double x, y, z;
};
inline Vec3 normalize(Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
inline double dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Light from the top left, above the screen.
inline const Vec3 kLight = normalize({-0.5, -0.62, 0.72});
inline const Vec3 kHalfway = normalize({kLight.x, kLight.y, kLight.z + 1.0});

struct Ellipse {
    Vec c;
    double rx;
    double ry;
};

// Approximate signed distance to an ellipse (exact on the axes, close elsewhere).
inline double ellipseDistance(Vec p, const Ellipse& e) {
    const Vec q = p - e.c;
    const double k0 = std::hypot(q.x / e.rx, q.y / e.ry);
    const double k1 = std::hypot(q.x / (e.rx * e.rx), q.y / (e.ry * e.ry));
    if (k1 == 0) return -std::min(e.rx, e.ry);
    return k0 * (k0 - 1.0) / k1;
}

inline double segmentDistance(Vec p, Vec a, Vec b) {
    const Vec ab = b - a;
    const double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return length(p - (a + ab * t));
}

inline Vec rotateAbout(Vec p, Vec pivot, double angle) {
    const Vec d = p - pivot;
    return pivot + Vec{d.x * std::cos(angle) - d.y * std::sin(angle), d.x * std::sin(angle) + d.y * std::cos(angle)};
}

// The normal of a dome over the ellipse; `flat` > 0 flattens the top.
inline Vec3 domeNormal(Vec p, const Ellipse& e, double flat) {
    const double a = (p.x - e.c.x) / e.rx;
    const double b = (p.y - e.c.y) / e.ry;
    const double z = std::sqrt(std::max(0.0, 1.0 - a * a - b * b));
    return normalize({a, b, z + flat});
}

inline Rgb shade(Rgb base, Vec3 n, double ambient, double shininess, double gloss) {
    const double diffuse = std::max(0.0, dot3(n, kLight));
    const double specular = std::pow(std::max(0.0, dot3(n, kHalfway)), shininess);
    Rgb c = scale(base, ambient + (1.0 - ambient) * 1.15 * diffuse);
    c = add(c, scale({235, 255, 225}, specular * gloss));
    // Edges turn away from the viewer and darken.
    return scale(c, 0.62 + 0.38 * std::pow(std::max(0.0, n.z), 0.6));
}

// A jointed limb or feeler: round segments, lit along the side that faces the light.
struct Bone {
    Vec a;
    Vec b;
    double radius;
};

// The limb's colour at p, its outline colour within `outline` of it, or nothing.
inline std::optional<Rgb> sampleBones(Vec p, const std::vector<Bone>& bones, Rgb color, Rgb outlineColor,
                                      double outline) {
    bool rim = false;
    for (const Bone& bone : bones) {
        const double d = segmentDistance(p, bone.a, bone.b);
        if (d <= bone.radius) {
            const Vec ab = bone.b - bone.a;
            const Vec across = Vec{-ab.y, ab.x} * (1.0 / length(ab));
            const double side = std::clamp(dot(p - bone.a, across) / bone.radius, -1.0, 1.0);
            const double facing = side * (across.x * kLight.x + across.y * kLight.y) / std::hypot(kLight.x, kLight.y);
            return scale(color, 0.8 + 0.45 * facing);
        }
        if (d <= bone.radius + outline) rim = true;
    }
    if (rim) return outlineColor;
    return std::nullopt;
}

// The bones of a limb through `joints`, the i-th bone with radius radii[i].
inline std::vector<Bone> jointed(const std::vector<Vec>& joints, const std::vector<double>& radii) {
    std::vector<Bone> bones;
    for (std::size_t i = 0; i + 1 < joints.size(); ++i) bones.push_back({joints[i], joints[i + 1], radii[i]});
    return bones;
}

inline Vec mirrored(Vec v) { return {-v.x, v.y}; }

// A limb swung about its first joint by `swing` (positive: a left limb swings forward), the
// distal joints bending back a little as it swings, then mirrored to the right side on request.
inline std::vector<Vec> swungLimb(std::vector<Vec> joints, double swing, bool right) {
    for (std::size_t i = 1; i < joints.size(); ++i) {
        for (std::size_t j = i; j < joints.size(); ++j) {
            joints[j] = rotateAbout(joints[j], joints[i - 1], i == 1 ? swing : -0.3 * swing);
        }
    }
    if (right) {
        for (Vec& v : joints) v = mirrored(v);
    }
    return joints;
}

}  // namespace nibdraw
