#pragma once
#include <cstddef>
#include <vector>

#include "platform/math/Math.h"

namespace Tavvik {

class Bird;

// The close neighbours of a flap in about constant time per bird: birds are sorted into a flat
// grid of square cells, at least the separation distance wide, over the flock's bounding box, so
// a bird only looks at the nine cells around its own. Small flocks compare every pair instead,
// which is quicker for them. The sums are the same as comparing every pair (the pushes are
// multiples of a quarter, so their order does not matter).
class FlockGrid {
public:
    struct Entry {
        Engine::Vector2 position;
        const Bird* bird;
    };
    // Below this many birds every pair is compared.
    static constexpr size_t PairwiseBelow = 64;

    // Sorts the points into cells; the previous content is dropped.
    void Build(const std::vector<Entry>& p_entries);
    void Clear();
    bool empty() const { return _entries.empty(); }
    // The summed separation pushes on p_self at p_position from every other entry closer than the
    // separation distance.
    Engine::Vector2 Separation(Engine::Vector2 p_position, const Bird* p_self) const;
    // The same by comparing with every entry (for checking the grid).
    static Engine::Vector2 SeparationBruteForce(const std::vector<Entry>& p_entries,
                                                Engine::Vector2 p_position, const Bird* p_self);

private:
    // The cell column and row of a point, clamped into the grid.
    int Column(float p_x) const;
    int Row(float p_y) const;

    bool _pairwise = true;
    std::vector<Entry> _entries; // sorted by cell (all of them when comparing pairs)
    double _minX = 0, _minY = 0, _cell = 1;
    int _columns = 0, _rows = 0;
    std::vector<int> _cellStart; // entries of cell i are [_cellStart[i], _cellStart[i + 1])
    std::vector<int> _scratchCells, _scratchNext;
    std::vector<Entry> _scratchEntries;
};

} // namespace Tavvik
