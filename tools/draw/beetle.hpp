#pragma once
// The built-in nibbler, drawn from shapes: a scarab-like beetle seen from above, head up; one
// design unit is one pixel of the 48 x 48 frame.
#include <optional>
#include <vector>

#include "shapes.hpp"

namespace nibdraw {

// Line widths never get thinner than `minStroke` design units (small icons need fatter legs).
struct Style {
    double minStroke = 0.0;
    double outline = 0.62;
};

class Beetle {
public:
    // frame 0..3 of the walking cycle (played 0,1,2,3,2,1): legs of one tripod swing forward
    // while the other swings back; the antennae sway with them.
    Beetle(int frame, Style style);
    // The colour at a point, or nothing where the beetle is not.
    std::optional<Rgb> sample(Vec p) const;

private:
    struct Segment {
        Vec a;
        Vec b;
        double radius;
    };
    struct Limb {
        std::vector<Segment> segments;
        Rgb color;
    };
    void addLeg(Vec attach, Vec knee, Vec ankle, Vec tip, double swing, bool mirrored);
    void addAntenna(Vec base, Vec bend, Vec tip, double sway, bool mirrored);
    std::optional<Rgb> limbs(Vec p, double outline) const;
    double stroke(double r) const;

    Style style_;
    std::vector<Limb> legs_;
    std::vector<Limb> antennae_;
    std::vector<Vec> clubs_;  // the antennae's club-shaped tips
    double mandibleSpread_ = 0;
};

}  // namespace nibdraw
