#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace Tavvik {

class Bird;

// The close neighbours of a flap in about constant time per bird: birds are sorted into a flat
// grid of square cells, half the separation distance wide, over the flock's bounding box, so a
// bird only looks at the cells within a separation distance of its own. Small flocks compare every
// pair instead, which is quicker for them. A tap asks for every bird's separation at once, and
// then each close pair is looked at once, for both birds. The sums are the same as comparing
// every pair (the pushes are multiples of a quarter, so their order does not matter).
class FlockGrid {
public:
    struct Entry {
        Engine::Vector2 position;
        const Bird* bird;
        // The leader flies with the flock but pushes nobody away.
        bool pushes = true;
    };
    // Below this many birds every pair is compared.
    static constexpr size_t PairwiseBelow = 64;

    // Sorts the points into cells; the previous content is dropped.
    void Build(const std::vector<Entry>& p_entries);
    void Clear();
    bool empty() const { return _bird.empty(); }
    // The summed separation pushes on p_self at p_position from every other entry that pushes and
    // is closer than the separation distance.
    Engine::Vector2 Separation(Engine::Vector2 p_position, const Bird* p_self) const;
    // The same for every entry given to Build, at once: p_out[i] is the separation of entry i at
    // its own position.
    void SeparationOfAll(std::vector<Engine::Vector2>& p_out);
    // The same by comparing with every entry (for checking the grid).
    static Engine::Vector2 SeparationBruteForce(const std::vector<Entry>& p_entries,
                                                Engine::Vector2 p_position, const Bird* p_self);

private:
    // The cell column and row of a point, clamped into the grid.
    int Column(float p_x) const;
    int Row(float p_y) const;
    struct Run {
        int begin, end;
    };
    // Tallies the pairs of entry p_i with the entries of p_count runs, for both of each pair.
    void CountPairs(int p_i, const Run* p_runs, int p_count);
    static constexpr int kMaxReach = 3;

    size_t _given = 0; // how many entries Build was given, finite or not
    // The finite entries sorted by cell, one array a field so that the pair loop runs in lanes.
    std::vector<float> _x, _y;
    std::vector<int32_t> _pushes;   // -1 (all bits) for a bird that pushes, 0 for the leader
    std::vector<int32_t> _key;      // a short form of the bird's address: equal for one bird
    std::vector<const Bird*> _bird; // who each entry is
    std::vector<uint32_t> _index;   // its place among the entries given to Build
    std::vector<int32_t> _close, _right, _above; // tallies of SeparationOfAll
    double _minX = 0, _minY = 0, _cell = 1, _perCell = 1;
    int _columns = 1, _rows = 1;
    int _reach = 1;              // how many cells a close pair can lie apart on each axis
    std::vector<int> _cellStart; // entries of cell i are [_cellStart[i], _cellStart[i + 1])
    std::vector<int> _scratchCells, _scratchNext;
};

} // namespace Tavvik
