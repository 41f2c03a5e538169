#include "run/FlockGrid.h"

#include <algorithm>
#include <cmath>

#include "run/Bird.h"

namespace Tavvik {

using Engine::Vector2;

namespace {
// A grid never has more cells than this many per bird (plus a few): a far-off bird widens the
// cells instead of growing the grid.
constexpr size_t kCellsPerBird = 4;

bool Close(Vector2 p_a, Vector2 p_b) {
    return Vector2::Distance(p_a, p_b) < Bird::SeparationDistance;
}

// The close birds around a point, tallied without a square root or a branch for most of them:
// only a squared distance within a hair of the separation distance's square takes the exact
// test, so the tally is the same as Close and Push give, bird by bird.
struct Counts {
    static constexpr float Square = Bird::SeparationDistance * Bird::SeparationDistance;
    static constexpr float SurelyIn = Square * 0.999f, SurelyOut = Square * 1.001f;
    int close = 0, right = 0, above = 0;

    void Add(const FlockGrid::Entry& p_other, Vector2 p_self, const Bird* p_selfBird) {
        const float dx = p_other.position.x - p_self.x, dy = p_other.position.y - p_self.y;
        const float d2 = dx * dx + dy * dy;
        bool in = d2 < SurelyIn;
        if (!in && d2 <= SurelyOut)
            in = Close(p_self, p_other.position);
        in = in && p_other.bird != p_selfBird;
        close += in;
        right += in && dx >= 0.f;
        above += in && dy >= 0.f;
    }
    // Each close bird pushes a quarter away on each axis (a level one pushes left or down); the
    // sums of quarters are exact, whatever their order.
    Vector2 Push() const {
        return {-Bird::SeparationPush * float(2 * right - close),
                -Bird::SeparationPush * float(2 * above - close)};
    }
};

Vector2 Push(Vector2 p_self, Vector2 p_other) {
    return {Engine::Mathf::Sign(p_other.x - p_self.x) * -Bird::SeparationPush,
            Engine::Mathf::Sign(p_other.y - p_self.y) * -Bird::SeparationPush};
}

// A point that is not a number, or infinitely far, is close to nothing (as in the pairwise
// comparison, where its distances are not numbers or infinite).
bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

void FlockGrid::Clear() {
    _entries.clear();
    _cellStart.clear();
    _columns = _rows = 0;
    _pairwise = true;
}

int FlockGrid::Column(float p_x) const {
    const double c = std::floor((static_cast<double>(p_x) - _minX) / _cell);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(_columns - 1)));
}

int FlockGrid::Row(float p_y) const {
    const double r = std::floor((static_cast<double>(p_y) - _minY) / _cell);
    return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(_rows - 1)));
}

void FlockGrid::Build(const std::vector<Entry>& p_entries) {
    Clear();
    _entries.reserve(p_entries.size());
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const Entry& e : p_entries) {
        if (!Finite(e.position))
            continue;
        const double x = e.position.x, y = e.position.y;
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        minY = any ? std::min(minY, y) : y;
        maxY = any ? std::max(maxY, y) : y;
        any = true;
        _entries.push_back(e);
    }
    _pairwise = _entries.size() < PairwiseBelow;
    if (_pairwise)
        return;
    // Cells a hair wider than the separation distance: a close pair is never two cells apart,
    // whatever the rounding of the division.
    _minX = minX;
    _minY = minY;
    _cell = Bird::SeparationDistance * (1.0 + 1e-6);
    const double limit = static_cast<double>(kCellsPerBird * _entries.size() + 16);
    auto count = [&](double p_extent) { return std::floor(p_extent / _cell) + 1.0; };
    while (count(maxX - minX) * count(maxY - minY) > limit)
        _cell *= 2.0;
    _columns = static_cast<int>(count(maxX - minX));
    _rows = static_cast<int>(count(maxY - minY));
    // Counting sort by cell, row by row.
    const size_t cells = static_cast<size_t>(_columns) * static_cast<size_t>(_rows);
    _cellStart.assign(cells + 1, 0);
    _scratchCells.resize(_entries.size());
    for (size_t i = 0; i < _entries.size(); ++i) {
        const int cell = Row(_entries[i].position.y) * _columns + Column(_entries[i].position.x);
        _scratchCells[i] = cell;
        ++_cellStart[static_cast<size_t>(cell) + 1];
    }
    for (size_t i = 1; i <= cells; ++i)
        _cellStart[i] += _cellStart[i - 1];
    _scratchEntries.resize(_entries.size());
    _scratchNext.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (size_t i = 0; i < _entries.size(); ++i)
        _scratchEntries[static_cast<size_t>(
            _scratchNext[static_cast<size_t>(_scratchCells[i])]++)] = _entries[i];
    _entries.swap(_scratchEntries);
}

Vector2 FlockGrid::Separation(Vector2 p_position, const Bird* p_self) const {
    if (!Finite(p_position))
        return {};
    if (_pairwise)
        return SeparationBruteForce(_entries, p_position, p_self);
    // Counted rather than summed: how many close birds, and how many of them lie right of (or
    // level with) the point and above (or level with) it; the pushes follow from the counts.
    Counts counts;
    // A point outside the box is clamped to its edge: whatever lies within a cell of the point
    // lies within a cell of the clamped one.
    const int cx = Column(p_position.x), cy = Row(p_position.y);
    const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, _columns - 1);
    const int y0 = std::max(cy - 1, 0), y1 = std::min(cy + 1, _rows - 1);
    for (int y = y0; y <= y1; ++y) {
        // The cells of one row are next to each other: one run of entries for the three.
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(_columns);
        const int begin = _cellStart[row + static_cast<size_t>(x0)];
        const int end = _cellStart[row + static_cast<size_t>(x1) + 1];
        for (int i = begin; i < end; ++i)
            counts.Add(_entries[static_cast<size_t>(i)], p_position, p_self);
    }
    return counts.Push();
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
