#include "screen/collisions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "base/numeric.hpp"
#include "screen/collision_kernels.hpp"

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

void applyTurn(Sprite& s, CollisionTurn turn) {
    if (turn == CollisionTurn::Left) s.turnLeft();
    if (turn == CollisionTurn::Right) s.turnRight();
}

// Tables beyond these bounds would cost more to build than they save. A heading after a turn is
// kept in a byte, and an offset's class in 16 bits.
constexpr std::int32_t kMaxTableHeadings = 256;
constexpr std::size_t kMaxTableClasses = std::numeric_limits<std::uint16_t>::max();
// Map widths that the byte shuffles follow for every heading at once.
constexpr std::size_t kNarrowMap = 16;
constexpr std::size_t kWideMap = 32;
constexpr std::int64_t kMaxTableWork = 24 * 1024 * 1024;  // offsets x headings
// A neighbourhood this large is worth finding the nibbler in, to test the others by distance alone.
constexpr std::size_t kCrowd = 32;
// Maps per offset beyond this many bytes would no longer stay near the processor.
constexpr std::size_t kMaxMapsByOffset = 512 * 1024;
// Enough cells to spread the nibblers, few enough to stay small for sparse or wide layouts.
constexpr std::int64_t kMaxCellsPerNibbler = 4;
constexpr std::int64_t kMinCells = 64;
constexpr std::int32_t kMinCell = 16;

std::size_t mapStride(std::int32_t headings) {
    const auto n = static_cast<std::size_t>(headings);
    return n <= kNarrowMap ? kNarrowMap : n <= kWideMap ? kWideMap : n;
}

}  // namespace

CollisionTurn collisionTurn(std::int32_t dx, std::int32_t dy, std::int32_t curNAng, std::int32_t nAng) {
    return turnFrom(directionFraction(dx, dy), curNAng, nAng);
}

void CollisionAvoider::prepareTable(std::int32_t reach, std::int32_t headings) {
    if (table_.reach >= reach && table_.headings == headings) return;
    table_ = TurnTable{};
    const std::int64_t side = 2 * std::int64_t{reach} - 1;
    if (headings < 1 || headings > kMaxTableHeadings || side * side * headings > kMaxTableWork) return;

    std::vector<std::uint16_t> classOf(static_cast<std::size_t>(side * side));
    const std::size_t stride = mapStride(headings);
    std::vector<std::uint8_t> maps;
    std::map<std::vector<std::uint8_t>, std::uint16_t> classes;
    std::vector<std::uint8_t> turned(stride);
    for (std::size_t c = 0; c < stride; ++c) turned[c] = static_cast<std::uint8_t>(c);
    Sprite scratch;
    scratch.nAng = static_cast<std::int16_t>(headings);
    for (std::int32_t dy = -(reach - 1); dy < reach; ++dy) {
        for (std::int32_t dx = -(reach - 1); dx < reach; ++dx) {
            const double f = directionFraction(dx, dy);
            for (std::int32_t c = 0; c < headings; ++c) {
                scratch.curNAng = static_cast<std::int16_t>(c);
                applyTurn(scratch, turnFrom(f, c, headings));
                turned[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(scratch.curNAng);
            }
            auto [it, added] = classes.try_emplace(turned, static_cast<std::uint16_t>(classes.size()));
            if (added) {
                if (classes.size() > kMaxTableClasses) return;
                maps.insert(maps.end(), turned.begin(), turned.end());
            }
            classOf[static_cast<std::size_t>((dy + reach - 1) * side + (dx + reach - 1))] = it->second;
        }
    }
    table_.reach = reach;
    table_.headings = headings;
    table_.classOf = std::move(classOf);
    table_.maps = std::move(maps);
    table_.stride = stride;
    if (table_.classOf.size() * stride <= kMaxMapsByOffset) {
        table_.mapsByOffset.resize(table_.classOf.size() * stride);
        for (std::size_t k = 0; k < table_.classOf.size(); ++k) {
            std::copy_n(table_.maps.begin() + static_cast<std::ptrdiff_t>(table_.classOf[k] * stride), stride,
                        table_.mapsByOffset.begin() + static_cast<std::ptrdiff_t>(k * stride));
        }
    }
}

bool CollisionAvoider::tableServes(const Sprite& s) const {
    return table_.reach > 0 && s.nAng == table_.headings && s.curNAng >= 0 && s.curNAng < s.nAng;
}

namespace {

std::int32_t leftOf(std::uint32_t xy) { return lowHalf(xy); }
std::int32_t topOf(std::uint32_t xy) { return highHalf(xy); }

}  // namespace

void CollisionAvoider::buildGrid(const std::vector<Sprite>& nibblers, std::int32_t reach, std::int32_t largestRadius) {
    const auto count = static_cast<std::int32_t>(nibblers.size());
    std::int32_t minX = nibblers[0].left, maxX = minX, minY = nibblers[0].top, maxY = minY;
    for (const Sprite& n : nibblers) {
        minX = std::min<std::int32_t>(minX, n.left);
        maxX = std::max<std::int32_t>(maxX, n.left);
        minY = std::min<std::int32_t>(minY, n.top);
        maxY = std::max<std::int32_t>(maxY, n.top);
    }
    std::int64_t cell = std::max(reach, kMinCell);
    std::int64_t columns, rows;
    for (;;) {
        columns = (std::int64_t{maxX} - minX) / cell + 1;
        rows = (std::int64_t{maxY} - minY) / cell + 1;
        if (columns * rows <= std::max(kMaxCellsPerNibbler * count, kMinCells)) break;
        cell *= 2;
    }
    columns_ = static_cast<std::int32_t>(columns);
    rows_ = static_cast<std::int32_t>(rows);
    // Neighbours in the 3 x 3 cells lie less than two cells apart in each axis.
    packed_ = cell <= kMaxPackedOperand && largestRadius <= kMaxPackedOperand;

    const auto cellCount = static_cast<std::size_t>(columns * rows);
    cellOf_.resize(static_cast<std::size_t>(count));
    shape_.resize(static_cast<std::size_t>(count));
    cellStart_.assign(cellCount + 1, 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const Sprite& n = nibblers[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(i);
        cellOf_[at] = static_cast<std::int32_t>((n.top - minY) / cell) * columns_ +
                      static_cast<std::int32_t>((n.left - minX) / cell);
        shape_[at] = {packPosition(n.left, n.top), packed_ ? static_cast<std::uint16_t>(n.minDist) : n.minDist};
        ++cellStart_[static_cast<std::size_t>(cellOf_[at]) + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c) cellStart_[c + 1] += cellStart_[c];
    byCell_.resize(static_cast<std::size_t>(count));
    std::vector<std::int32_t>& fill = contacts_;  // borrowed as scratch
    fill.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto own = static_cast<std::size_t>(cellOf_[static_cast<std::size_t>(i)]);
        const auto at = static_cast<std::size_t>(fill[own]++);
        byCell_.index[at] = i;
        byCell_.position[at] = shape_[static_cast<std::size_t>(i)].position;
        byCell_.radius[at] = shape_[static_cast<std::size_t>(i)].radius;
        byCell_.column[at] = static_cast<std::int32_t>(own % static_cast<std::size_t>(columns_));
    }
}

void CollisionAvoider::Entries::resize(std::size_t n) {
    if (n > index.size()) {
        // Room for a little more, so that growing is rare.
        const std::size_t room = n + n / 2 + 16;
        index.resize(room);
        position.resize(room);
        radius.resize(room);
        column.resize(room);
    }
    count = n;
}

namespace {

// Merges two runs of entries in ascending index order (indices are distinct) into `out`, with
// no branch that depends on the data.
template <typename Entries>
void mergeEntries(const Entries& a, std::size_t aBegin, std::size_t aEnd, const Entries& b, std::size_t bBegin,
                  std::size_t bEnd, Entries& out) {
    out.resize((aEnd - aBegin) + (bEnd - bBegin));
    std::size_t i = aBegin, j = bBegin, k = 0;
    while (i < aEnd && j < bEnd) {
        const bool fromB = b.index[j] < a.index[i];
        out.index[k] = fromB ? b.index[j] : a.index[i];
        out.position[k] = fromB ? b.position[j] : a.position[i];
        out.radius[k] = fromB ? b.radius[j] : a.radius[i];
        out.column[k] = fromB ? b.column[j] : a.column[i];
        i += !fromB;
        j += fromB;
        ++k;
    }
    for (; i < aEnd; ++i, ++k) {
        out.index[k] = a.index[i];
        out.position[k] = a.position[i];
        out.radius[k] = a.radius[i];
        out.column[k] = a.column[i];
    }
    for (; j < bEnd; ++j, ++k) {
        out.index[k] = b.index[j];
        out.position[k] = b.position[j];
        out.radius[k] = b.radius[j];
        out.column[k] = b.column[j];
    }
}

}  // namespace

// How many nibblers the cells (cellX, cellY - 1 .. cellY + 1) hold.
std::size_t CollisionAvoider::columnCount(std::int32_t cellX, std::int32_t cellY) const {
    if (cellX < 0 || cellX >= columns_) return 0;
    std::size_t n = 0;
    for (std::int32_t y = std::max(cellY - 1, 0); y <= std::min(cellY + 1, rows_ - 1); ++y) {
        const auto cell = static_cast<std::size_t>(y * columns_ + cellX);
        n += static_cast<std::size_t>(cellStart_[cell + 1] - cellStart_[cell]);
    }
    return n;
}

// The nibblers of the cells (cellX, cellY - 1 .. cellY + 1), in index order.
void CollisionAvoider::cellEntries(std::int32_t cellX, std::int32_t cellY, Entries& out) {
    auto range = [&](std::int32_t y, std::size_t& begin, std::size_t& end) {
        begin = end = 0;
        if (y < 0 || y >= rows_) return;
        const auto cell = static_cast<std::size_t>(y * columns_ + cellX);
        begin = static_cast<std::size_t>(cellStart_[cell]);
        end = static_cast<std::size_t>(cellStart_[cell + 1]);
    };
    std::size_t b0, e0, b1, e1, b2, e2;
    range(cellY - 1, b0, e0);
    range(cellY, b1, e1);
    range(cellY + 1, b2, e2);
    mergeEntries(byCell_, b0, e0, byCell_, b1, e1, pair_);
    mergeEntries(pair_, 0, pair_.size(), byCell_, b2, e2, out);
}

// Brings the nibblers of column cellX (three cells high around row cellY) into the neighbourhood.
void CollisionAvoider::addColumn(std::int32_t cellX, std::int32_t cellY) {
    if (columnCount(cellX, cellY) == 0) return;
    cellEntries(cellX, cellY, column_);
    if (column_.size() == 0) return;
    mergeEntries(near_, 0, near_.size(), column_, 0, column_.size(), scratch_);
    std::swap(near_, scratch_);
}

// Takes the nibblers of column cellX out of the neighbourhood, keeping the order of the rest.
void CollisionAvoider::dropColumn(std::int32_t cellX, std::int32_t cellY) {
    if (columnCount(cellX, cellY) == 0) return;
    std::size_t kept = 0;
    const std::size_t n = near_.size();
    for (std::size_t k = 0; k < n; ++k) {
        near_.index[kept] = near_.index[k];
        near_.position[kept] = near_.position[k];
        near_.radius[kept] = near_.radius[k];
        near_.column[kept] = near_.column[k];
        kept += near_.column[k] != cellX;
    }
    near_.resize(kept);
}

// Where the turn map of an offset lies: its place in the table, which counts bytes of the maps
// per offset where there are such maps, else offsets into classOf.
TablePlace CollisionAvoider::mapPlace() const {
    const std::int32_t side = 2 * table_.reach - 1;
    const std::int32_t middle = (table_.reach - 1) * side + (table_.reach - 1);
    const auto step = static_cast<std::int32_t>(table_.mapsByOffset.empty() ? 1 : table_.stride);
    return {step, side * step, middle * step};
}

// The neighbourhood entries in contact with nibbler i, in index order, into contacts_.
std::size_t CollisionAvoider::findContacts(std::int32_t i) {
    const auto at = static_cast<std::size_t>(i);
    const std::size_t end = near_.size();
    if (contacts_.size() < end + 8) contacts_.resize(end + 8);
    std::int32_t* out = contacts_.data();
    if (packed_ && heading_[at] >= 0) {
        // The table follows the turns: each contact is wanted only as its place in the table.
        const TablePlace place = mapPlace();
        if (sharedReach_ > 0 && end >= kCrowd) {
            // The same radius everywhere: only the distance is tested, on the neighbours before
            // the nibbler and then those after it.
            const std::int32_t* index = near_.index.data();
            const auto self = static_cast<std::size_t>(std::lower_bound(index, index + end, i) - index);
            const std::int32_t reachSquared = sharedReach_ * sharedReach_;
            const std::uint32_t* position = near_.position.data();
            const std::uint32_t own = shape_[at].position;
            const std::size_t before = nearOffsets(position, self, own, reachSquared, place, out);
            if (self == end) return before;
            return before + nearOffsets(position + self + 1, end - self - 1, own, reachSquared, place, out + before);
        }
        return packedContactOffsets(near_.position.data(), near_.radius.data(), near_.index.data(), end,
                                    shape_[at].position, shape_[at].radius, i, place, out);
    }
    if (packed_) {
        return packedContacts(near_.position.data(), near_.radius.data(), near_.index.data(), end, shape_[at].position,
                              shape_[at].radius, i, out);
    }
    std::size_t found = 0;
    const std::int64_t ax = leftOf(shape_[at].position), ay = topOf(shape_[at].position);
    const std::int64_t ar = shape_[at].radius;
    for (std::size_t k = 0; k < end; ++k) {
        const std::int64_t sum = ar + near_.radius[k];
        const std::int64_t dx = leftOf(near_.position[k]) - ax;
        const std::int64_t dy = ay - topOf(near_.position[k]);
        out[found] = static_cast<std::int32_t>(k);
        found += static_cast<std::size_t>((sum > 0) & (dx * dx + dy * dy < sum * sum) & (near_.index[k] != i));
    }
    return found;
}

// Applies the turns of the first `contacts` entries of contacts_ to nibbler i, in order.
void CollisionAvoider::turnAway(std::int32_t i, std::vector<Sprite>& nibblers, std::size_t contacts) {
    const auto at = static_cast<std::size_t>(i);
    const std::int32_t ax = leftOf(shape_[at].position), ay = topOf(shape_[at].position);
    if (heading_[at] >= 0) {
        // With the table, contacts_ holds table places when the positions are packed, else entries.
        if (!packed_) {
            const TablePlace place = mapPlace();
            for (std::size_t m = 0; m < contacts; ++m) {
                const std::uint32_t xy = near_.position[static_cast<std::size_t>(contacts_[m])];
                contacts_[m] = place.middle + (leftOf(xy) - ax) * place.step - (topOf(xy) - ay) * place.side;
            }
        }
        const bool byOffset = !table_.mapsByOffset.empty();
        heading_[at] = static_cast<std::int16_t>(followTurns(byOffset ? table_.mapsByOffset.data() : table_.maps.data(),
                                                             table_.stride, byOffset ? nullptr : table_.classOf.data(),
                                                             contacts_.data(), contacts, heading_[at]));
        return;
    }
    Sprite& a = nibblers[at];
    for (std::size_t m = 0; m < contacts; ++m) {
        const std::uint32_t xy = near_.position[static_cast<std::size_t>(contacts_[m])];
        applyTurn(a, collisionTurn(leftOf(xy) - ax, ay - topOf(xy), a.curNAng, a.nAng));
    }
}

void CollisionAvoider::avoidCollisions(std::vector<Sprite>& nibblers) {
    const auto count = static_cast<std::int32_t>(nibblers.size());
    if (count < 2) return;
    std::int32_t maxRadius = 0;
    std::int32_t largestRadius = 0;  // in magnitude
    bool sameRadius = true;
    for (const Sprite& n : nibblers) {
        maxRadius = std::max<std::int32_t>(maxRadius, n.minDist);
        largestRadius = std::max(largestRadius, std::abs(std::int32_t{n.minDist}));
        sameRadius &= n.minDist == nibblers[0].minDist;
    }
    // Contact needs a positive sum of radii and a distance below it: |dx| and |dy| < reach.
    const std::int32_t reach = 2 * maxRadius;
    if (reach <= 0) return;
    prepareTable(reach, nibblers[0].nAng);
    buildGrid(nibblers, reach, largestRadius);
    sharedReach_ = packed_ && sameRadius ? reach : 0;
    heading_.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < nibblers.size(); ++i) {
        heading_[i] = tableServes(nibblers[i]) ? nibblers[i].curNAng : std::int16_t{-1};
    }

    for (std::int32_t cy = 0; cy < rows_; ++cy) {
        const auto rowBegin = static_cast<std::size_t>(cy * columns_);
        if (cellStart_[rowBegin] == cellStart_[rowBegin + static_cast<std::size_t>(columns_)]) continue;
        // The window over columns cx - 1 .. cx + 1 slides along the row from one occupied cell
        // to the next: one column leaves and one joins per step, merged in so that the
        // neighbourhood stays in index order. After a gap it is gathered afresh.
        std::int32_t window = -3;  // the column the window is centred on
        for (std::int32_t cx = 0; cx < columns_; ++cx) {
            const auto cell = rowBegin + static_cast<std::size_t>(cx);
            const auto begin = static_cast<std::size_t>(cellStart_[cell]);
            const auto end = static_cast<std::size_t>(cellStart_[cell + 1]);
            if (begin == end) continue;
            if (cx == window + 1) {
                dropColumn(cx - 2, cy);
                addColumn(cx + 1, cy);
            } else {
                near_.resize(0);
                for (std::int32_t x = cx - 1; x <= cx + 1; ++x) addColumn(x, cy);
            }
            window = cx;
            for (std::size_t m = begin; m < end; ++m) {
                const std::int32_t i = byCell_.index[m];
                const std::size_t found = findContacts(i);
                if (found > 0) turnAway(i, nibblers, found);
            }
        }
    }
    for (std::size_t i = 0; i < nibblers.size(); ++i) {
        if (heading_[i] >= 0) nibblers[i].curNAng = heading_[i];
    }
}

}  // namespace nib
