#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace Tavvik {

class Bird;

// The close neighbours of a flap in about constant time per bird: birds are sorted into square
// cells of the separation distance, so a bird only looks at the nine cells around its own. The
// sums are the same as comparing every pair (the pushes are multiples of a quarter, so their order
// does not matter).
class FlockGrid {
public:
    struct Entry {
        Engine::Vector2 position;
        const Bird* bird;
    };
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
    static std::int64_t CellOf(Engine::Vector2 p_position, bool& p_valid);
    static std::int64_t Key(std::int64_t p_x, std::int64_t p_y) {
        return (p_x << 32) ^ (p_y & 0xffffffff);
    }
    std::vector<Entry> _entries;                                  // sorted by cell
    std::unordered_map<std::int64_t, std::pair<int, int>> _cells; // cell -> [begin, end)
    std::vector<std::int64_t> _scratchKeys;
};

} // namespace Tavvik
