#include "run/FlockGrid.h"

#include <algorithm>
#include <cmath>

#include "run/Bird.h"

namespace Tavvik {

using Engine::Vector2;

namespace {
// Cells are one separation distance wide. Coordinates far outside the world are folded onto the
// outermost cells: that only brings points closer together, so no close pair is ever missed.
constexpr double kCellLimit = 1.0e9;

bool Close(Vector2 p_a, Vector2 p_b) {
    return Vector2::Distance(p_a, p_b) < Bird::SeparationDistance;
}

Vector2 Push(Vector2 p_self, Vector2 p_other) {
    return {Engine::Mathf::Sign(p_other.x - p_self.x) * -Bird::SeparationPush,
            Engine::Mathf::Sign(p_other.y - p_self.y) * -Bird::SeparationPush};
}

std::int64_t CellCoordinate(float p_value) {
    double cell = std::floor(static_cast<double>(p_value) / Bird::SeparationDistance);
    return static_cast<std::int64_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}
} // namespace

std::int64_t FlockGrid::CellOf(Vector2 p_position, bool& p_valid) {
    // A point that is not a number is close to nothing, as in the pairwise comparison.
    p_valid = !std::isnan(p_position.x) && !std::isnan(p_position.y);
    if (!p_valid)
        return 0;
    return Key(CellCoordinate(p_position.x), CellCoordinate(p_position.y));
}

void FlockGrid::Clear() {
    _entries.clear();
    _cells.clear();
}

void FlockGrid::Build(const std::vector<Entry>& p_entries) {
    Clear();
    _scratchKeys.resize(p_entries.size());
    _cells.reserve(p_entries.size() * 2);
    // Count per cell, then place the entries cell by cell.
    for (size_t i = 0; i < p_entries.size(); ++i) {
        bool valid = false;
        std::int64_t key = CellOf(p_entries[i].position, valid);
        _scratchKeys[i] = valid ? key : INT64_MIN;
        if (valid)
            ++_cells[key].second;
    }
    int begin = 0;
    for (auto& [key, range] : _cells) {
        int count = range.second;
        range = {begin, begin};
        begin += count;
    }
    _entries.resize(static_cast<size_t>(begin));
    for (size_t i = 0; i < p_entries.size(); ++i) {
        if (_scratchKeys[i] == INT64_MIN)
            continue;
        auto& range = _cells[_scratchKeys[i]];
        _entries[static_cast<size_t>(range.second++)] = p_entries[i];
    }
}

Vector2 FlockGrid::Separation(Vector2 p_position, const Bird* p_self) const {
    Vector2 sum;
    bool valid = false;
    CellOf(p_position, valid);
    if (!valid)
        return sum;
    const std::int64_t cx = CellCoordinate(p_position.x);
    const std::int64_t cy = CellCoordinate(p_position.y);
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
        for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
            auto it = _cells.find(Key(x, y));
            if (it == _cells.end())
                continue;
            for (int i = it->second.first; i < it->second.second; ++i) {
                const Entry& other = _entries[static_cast<size_t>(i)];
                if (other.bird == p_self || !Close(p_position, other.position))
                    continue;
                sum += Push(p_position, other.position);
            }
        }
    }
    return sum;
}

Vector2 FlockGrid::SeparationBruteForce(const std::vector<Entry>& p_entries, Vector2 p_position,
                                        const Bird* p_self) {
    Vector2 sum;
    for (const Entry& other : p_entries) {
        if (other.bird == p_self || !Close(p_position, other.position))
            continue;
        sum += Push(p_position, other.position);
    }
    return sum;
}

} // namespace Tavvik
