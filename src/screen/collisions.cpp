#include "screen/collisions.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"

namespace nib {
namespace {

// Direction from i to j as a fraction of a full turn, measured like a heading: (theta - pi/2) / 2pi.
double directionFraction(std::int32_t dx, std::int32_t dy) {
    double theta;
    if (dx != 0) {
        theta = std::atan(static_cast<double>(dy) / dx);
        if (dx < 0) theta += kPi;
    } else {
        theta = dy >= 0 ? kHalfPi : -kHalfPi;
    }
    return (theta - kHalfPi) / kTwoPi;
}

CollisionTurn turnFrom(double f, std::int32_t curNAng, std::int32_t nAng) {
    const double g = static_cast<double>(curNAng) / nAng - f;
    const double phi = g - std::floor(g);
    if (phi <= 0.25) return CollisionTurn::Left;
    if (phi >= 0.75) return CollisionTurn::Right;
    return CollisionTurn::None;
}

// Tables beyond these bounds would cost more to build than they save.
constexpr std::int32_t kMaxTableReach = 256;
constexpr std::int32_t kMaxTableHeadings = 64;
// Enough cells to spread the nibblers, few enough to stay small for sparse or wide layouts.
constexpr std::int64_t kMaxCellsPerNibbler = 4;
constexpr std::int32_t kMinCell = 16;

}  // namespace

CollisionTurn collisionTurn(std::int32_t dx, std::int32_t dy, std::int32_t curNAng, std::int32_t nAng) {
    return turnFrom(directionFraction(dx, dy), curNAng, nAng);
}

void CollisionAvoider::prepareTable(std::int32_t reach, std::int32_t headings) {
    if (table_.reach >= reach && table_.headings == headings) return;
    if (reach > kMaxTableReach || headings < 1 || headings > kMaxTableHeadings) return;
    table_.reach = reach;
    table_.headings = headings;
    const std::int32_t side = 2 * reach - 1;
    const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    table_.left.assign(cells, 0);
    table_.right.assign(cells, 0);
    for (std::int32_t dy = -(reach - 1); dy < reach; ++dy) {
        for (std::int32_t dx = -(reach - 1); dx < reach; ++dx) {
            const double f = directionFraction(dx, dy);
            const auto at = static_cast<std::size_t>((dy + reach - 1) * side + (dx + reach - 1));
            for (std::int32_t c = 0; c < headings; ++c) {
                const CollisionTurn t = turnFrom(f, c, headings);
                if (t == CollisionTurn::Left) table_.left[at] |= std::uint64_t{1} << c;
                if (t == CollisionTurn::Right) table_.right[at] |= std::uint64_t{1} << c;
            }
        }
    }
}

CollisionTurn CollisionAvoider::turnFor(std::int32_t dx, std::int32_t dy, const Sprite& s) const {
    const std::int32_t reach = table_.reach;
    if (s.nAng == table_.headings && s.curNAng >= 0 && s.curNAng < s.nAng && dx > -reach && dx < reach &&
        dy > -reach && dy < reach) {
        const std::int32_t side = 2 * reach - 1;
        const auto at = static_cast<std::size_t>((dy + reach - 1) * side + (dx + reach - 1));
        const std::uint64_t bit = std::uint64_t{1} << s.curNAng;
        if (table_.left[at] & bit) return CollisionTurn::Left;
        if (table_.right[at] & bit) return CollisionTurn::Right;
        return CollisionTurn::None;
    }
    return collisionTurn(dx, dy, s.curNAng, s.nAng);
}

void CollisionAvoider::avoidCollisions(std::vector<Sprite>& nibblers) {
    const auto count = static_cast<std::int32_t>(nibblers.size());
    if (count < 2) return;

    std::int32_t maxRadius = 0;
    std::int32_t minX = nibblers[0].left, maxX = minX, minY = nibblers[0].top, maxY = minY;
    for (const Sprite& n : nibblers) {
        maxRadius = std::max<std::int32_t>(maxRadius, n.minDist);
        minX = std::min<std::int32_t>(minX, n.left);
        maxX = std::max<std::int32_t>(maxX, n.left);
        minY = std::min<std::int32_t>(minY, n.top);
        maxY = std::max<std::int32_t>(maxY, n.top);
    }
    // Contact needs a positive sum of radii and a distance below it: |dx| and |dy| < reach.
    const std::int32_t reach = 2 * maxRadius;
    if (reach <= 0) return;
    prepareTable(reach, nibblers[0].nAng);

    std::int64_t cell = std::max(reach, kMinCell);
    std::int64_t columns, rows;
    for (;;) {
        columns = (std::int64_t{maxX} - minX) / cell + 1;
        rows = (std::int64_t{maxY} - minY) / cell + 1;
        if (columns * rows <= std::max<std::int64_t>(kMaxCellsPerNibbler * count, 64)) break;
        cell *= 2;
    }
    const auto cellCount = static_cast<std::size_t>(columns * rows);

    // Every nibbler is listed in the 3 x 3 cells around its own; listing in index order keeps
    // each cell's list in index order.
    cellOf_.resize(static_cast<std::size_t>(count));
    start_.assign(cellCount + 1, 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const Sprite& n = nibblers[static_cast<std::size_t>(i)];
        const auto cx = static_cast<std::int32_t>((n.left - minX) / cell);
        const auto cy = static_cast<std::int32_t>((n.top - minY) / cell);
        cellOf_[static_cast<std::size_t>(i)] = cy * static_cast<std::int32_t>(columns) + cx;
        for (std::int32_t y = std::max(cy - 1, 0); y <= std::min<std::int64_t>(cy + 1, rows - 1); ++y) {
            for (std::int32_t x = std::max(cx - 1, 0); x <= std::min<std::int64_t>(cx + 1, columns - 1); ++x) {
                ++start_[static_cast<std::size_t>(y * columns + x) + 1];
            }
        }
    }
    for (std::size_t c = 0; c < cellCount; ++c) start_[c + 1] += start_[c];
    const auto entries = static_cast<std::size_t>(start_[cellCount]);
    index_.resize(entries);
    x_.resize(entries);
    y_.resize(entries);
    radius_.resize(entries);
    std::vector<std::int32_t> fill(start_.begin(), start_.end() - 1);
    for (std::int32_t i = 0; i < count; ++i) {
        const Sprite& n = nibblers[static_cast<std::size_t>(i)];
        const std::int32_t own = cellOf_[static_cast<std::size_t>(i)];
        const std::int32_t cx = own % static_cast<std::int32_t>(columns);
        const std::int32_t cy = own / static_cast<std::int32_t>(columns);
        for (std::int32_t y = std::max(cy - 1, 0); y <= std::min<std::int64_t>(cy + 1, rows - 1); ++y) {
            for (std::int32_t x = std::max(cx - 1, 0); x <= std::min<std::int64_t>(cx + 1, columns - 1); ++x) {
                const auto at = static_cast<std::size_t>(fill[static_cast<std::size_t>(y * columns + x)]++);
                index_[at] = i;
                x_[at] = n.left;
                y_[at] = n.top;
                radius_[at] = n.minDist;
            }
        }
    }

    for (std::int32_t i = 0; i < count; ++i) {
        Sprite& a = nibblers[static_cast<std::size_t>(i)];
        const std::int32_t own = cellOf_[static_cast<std::size_t>(i)];
        const std::int32_t ax = a.left, ay = a.top, ar = a.minDist;
        const auto end = static_cast<std::size_t>(start_[static_cast<std::size_t>(own) + 1]);
        for (auto k = static_cast<std::size_t>(start_[static_cast<std::size_t>(own)]); k < end; ++k) {
            const std::int32_t sum = ar + radius_[k];
            if (sum <= 0) continue;
            const std::int32_t dx = x_[k] - ax;
            const std::int32_t dy = ay - y_[k];
            if (std::int64_t{dx} * dx + std::int64_t{dy} * dy >= std::int64_t{sum} * sum) continue;
            if (index_[k] == i) continue;
            switch (turnFor(dx, dy, a)) {
            case CollisionTurn::Left: a.turnLeft(); break;
            case CollisionTurn::Right: a.turnRight(); break;
            case CollisionTurn::None: break;
            }
        }
    }
}

}  // namespace nib
