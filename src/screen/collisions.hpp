#pragma once
// Collision avoidance: every nibbler that has another one closer than the sum of their collision
// radii (top-left corners compared) ahead of it turns away from it, once per such neighbour.
//
// The pass gives exactly the headings of the pass over every ordered pair (i outer, j inner, both
// in array order, every turn taking effect at once): positions do not change during the pass and
// only nibbler i's own heading decides its turns, so it is enough to visit each nibbler's
// neighbours in ascending index order, and the nibblers themselves in any order. Neighbours are
// found through a grid of cells at least as wide as the largest contact distance, cell by cell:
// the nibblers of the 3 x 3 cells around a cell, gathered once in index order, serve every
// nibbler of that cell.
#include <cstdint>
#include <vector>

#include "engine/sprite.hpp"
#include "screen/collision_kernels.hpp"

namespace nib {

enum class CollisionTurn { None, Left, Right };

// The turn of a nibbler at heading curNAng of nAng whose neighbour lies at (dx, dy) from it
// (dx to the right, dy up the screen), for a pair already known to be in contact.
CollisionTurn collisionTurn(std::int32_t dx, std::int32_t dy, std::int32_t curNAng, std::int32_t nAng);

class CollisionAvoider {
public:
    void avoidCollisions(std::vector<Sprite>& nibblers);

private:
    // For neighbours within reach - 1 in both axes: each offset's class (offsets whose turns agree
    // at every heading share one), and per class and heading the heading after the turn. Built with
    // the sprites' own turns, so a table lookup gives exactly what turning would.
    struct TurnTable {
        std::int32_t reach = -1;
        std::int32_t headings = 0;
        std::vector<std::uint16_t> classOf;  // per offset (dx, dy)
        // Per class, `stride` bytes: at c the heading after the turn from heading c. Up to 16 and
        // 32 headings the stride is 16 and 32, and the entries beyond the headings keep theirs.
        std::vector<std::uint8_t> maps;
        std::size_t stride = 0;
        // Per offset, its class's map, where that stays small: one lookup fewer per contact. Its
        // places step and side then fit 16 bits, as the contact tests need.
        std::vector<std::uint8_t> mapsByOffset;
    };
    void prepareTable(std::int32_t reach, std::int32_t headings);
    void buildGrid(const std::vector<Sprite>& nibblers, std::int32_t reach, std::int32_t largestRadius);
    TablePlace mapPlace() const;
    std::size_t findContacts(std::int32_t i);
    void turnAway(std::int32_t i, std::vector<Sprite>& nibblers, std::size_t contacts);
    bool tableServes(const Sprite& s) const;

    // Nibblers in ascending index order with what the contact test needs, and the grid column
    // each lies in.
    struct Entries {
        std::vector<std::int32_t> index;
        std::vector<std::uint32_t> position;
        std::vector<std::int32_t> radius;
        std::vector<std::int32_t> column;
        std::size_t count = 0;  // entries in use; the vectors only grow
        std::size_t size() const { return count; }
        void resize(std::size_t n);
    };
    void cellEntries(std::int32_t cellX, std::int32_t cellY, Entries& out);
    void addColumn(std::int32_t cellX, std::int32_t cellY);
    void dropColumn(std::int32_t cellX, std::int32_t cellY);
    std::size_t columnCount(std::int32_t cellX, std::int32_t cellY) const;

    TurnTable table_;
    // The grid: per cell its nibblers in index order (compressed rows), and per nibbler its
    // position and collision radius.
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    std::vector<std::int32_t> cellStart_;
    std::vector<std::int32_t> cellOf_;
    struct Shape {
        std::uint32_t position;  // left in the low 16 bits, top in the high 16 bits
        std::int32_t radius;     // in the low 16 bits (high bits 0) when packed_
    };
    std::vector<Shape> shape_;      // per nibbler
    Entries byCell_;                // every nibbler, cell by cell, each cell in index order
    bool packed_ = false;           // every offset within a neighbourhood and every sum of radii fits 16 bits
    std::int32_t sharedReach_ = 0;  // when every nibbler has the same positive radius: the sum of two
    // The neighbourhood at hand: the nibblers of three columns of cells around a cell, three
    // rows high, kept in index order while the window slides along a row of cells.
    Entries near_;
    Entries scratch_;
    Entries column_;
    Entries pair_;
    std::vector<std::int16_t> heading_;   // per nibbler, while the table serves it; else -1
    std::vector<std::int32_t> contacts_;  // neighbourhood entries in contact with the nibbler at hand
};

}  // namespace nib
