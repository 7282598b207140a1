#pragma once
// Collision avoidance: every nibbler that has another one closer than the sum of their collision
// radii (top-left corners compared) ahead of it turns away from it, once per such neighbour.
//
// The pass gives exactly the headings of the pass over every ordered pair (i outer, j inner, both
// in array order, every turn taking effect at once): only nibbler i's own heading decides its
// turns, so it is enough to visit i's neighbours in ascending index order. Neighbours are found
// through a grid of cells at least as wide as the largest contact distance; every cell keeps the
// nibblers of the 3 x 3 cells around it in index order.
#include <cstdint>
#include <vector>

#include "engine/sprite.hpp"

namespace nib {

enum class CollisionTurn { None, Left, Right };

// The turn of a nibbler at heading curNAng of nAng whose neighbour lies at (dx, dy) from it
// (dx to the right, dy up the screen), for a pair already known to be in contact.
CollisionTurn collisionTurn(std::int32_t dx, std::int32_t dy, std::int32_t curNAng, std::int32_t nAng);

class CollisionAvoider {
public:
    void avoidCollisions(std::vector<Sprite>& nibblers);

private:
    struct TurnTable {
        std::int32_t reach = -1;  // |dx| and |dy| up to reach - 1
        std::int32_t headings = 0;
        std::vector<std::uint64_t> left;   // per (dx, dy): bit c set when heading c turns left
        std::vector<std::uint64_t> right;  // likewise for right
    };
    void prepareTable(std::int32_t reach, std::int32_t headings);
    CollisionTurn turnFor(std::int32_t dx, std::int32_t dy, const Sprite& s) const;

    TurnTable table_;
    // Per cell, the nibblers of the 3 x 3 cells around it, in index order (compressed rows).
    std::vector<std::int32_t> cellOf_;
    std::vector<std::int32_t> start_;
    std::vector<std::int32_t> index_;
    std::vector<std::int32_t> x_;
    std::vector<std::int32_t> y_;
    std::vector<std::int32_t> radius_;
};

}  // namespace nib
