#pragma once
// Evenly spread random points over a rectangle, none closer to another than a radius (Bridson's
// sampling): each accepted point tries up to k candidates in the ring between one and two radii
// around it before it retires. Nothing in the run uses it; it is kept for laying out scenery.
//
//   RandomPoissonDisc sampler(10, 10, 1);
//   for (Engine::Vector2 p : sampler.Samples()) Place(p);
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/math/Math.h"

namespace Tavvik {

class RandomPoissonDisc {
public:
    static constexpr std::int32_t k = 30;

    struct GridPos {
        std::int32_t x = 0, y = 0;
        GridPos(Engine::Vector2 p_sample, float p_cellSize)
            : x(static_cast<std::int32_t>(p_sample.x / p_cellSize)),
              y(static_cast<std::int32_t>(p_sample.y / p_cellSize)) {}
    };

    RandomPoissonDisc(float p_width, float p_height, float p_radius);

    // The samples, one accepted point per step, drawn lazily. Every enumeration works on this
    // sampler's own grid, so one sampler yields one set of points: a second enumeration goes on
    // where the first stopped and yields nothing once the set is complete.
    class SampleRange;
    SampleRange Samples();

    // The next accepted sample, or nothing once no active sample is left.
    std::optional<Engine::Vector2> Next();
    bool IsFarEnough(Engine::Vector2 p_sample) const;
    Engine::Vector2 AddSample(Engine::Vector2 p_sample);

    Engine::Rect rect;
    float radius2 = 0;
    float cellSize = 0;
    // Indexed [x cell][y cell].
    std::vector<std::vector<Engine::Vector2>> grid;
    std::vector<Engine::Vector2> activeSamples;

private:
    // Cells holding a sample. A sample may lie exactly on (0, 0), so an empty cell is not told
    // apart by its point.
    std::vector<std::vector<bool>> _filled;
    bool _started = false;
    int Columns() const { return static_cast<int>(grid.size()); }
    int Rows() const { return grid.empty() ? 0 : static_cast<int>(grid.front().size()); }
    // The cell of a point, kept inside the grid (the first sample may lie on the far edge).
    bool Cell(Engine::Vector2 p_sample, int& p_x, int& p_y) const;
};

class RandomPoissonDisc::SampleRange {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Engine::Vector2;
        using difference_type = std::ptrdiff_t;
        using pointer = const Engine::Vector2*;
        using reference = const Engine::Vector2&;

        iterator() = default;
        explicit iterator(RandomPoissonDisc* p_owner) : _owner(p_owner) { ++*this; }
        reference operator*() const { return *_current; }
        pointer operator->() const { return &*_current; }
        iterator& operator++() {
            _current = _owner ? _owner->Next() : std::nullopt;
            if (!_current)
                _owner = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator& p_other) const { return _owner == p_other._owner; }

    private:
        RandomPoissonDisc* _owner = nullptr;
        std::optional<Engine::Vector2> _current;
    };

    explicit SampleRange(RandomPoissonDisc* p_owner) : _owner(p_owner) {}
    iterator begin() { return iterator(_owner); }
    iterator end() { return iterator(); }

private:
    RandomPoissonDisc* _owner;
};

} // namespace Tavvik
