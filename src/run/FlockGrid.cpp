#include "run/FlockGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Close birds are found without a square root for most of them: only a squared distance within a
// hair of the separation distance's square takes the exact test, so the tally is the same as
// Close gives, bird by bird.
constexpr float kSquare = Bird::SeparationDistance * Bird::SeparationDistance;
constexpr float kSurelyIn = kSquare * 0.999f, kSurelyOut = kSquare * 1.001f;

// Each close bird pushes a quarter away on each axis (a level one pushes left or down); the sums
// of quarters are exact, whatever their order, so counting the close birds, and how many of them
// lie right of (or level with) the bird and above (or level with) it, gives the same sums.
Vector2 PushOf(int p_close, int p_right, int p_above) {
    return {-Bird::SeparationPush * float(2 * p_right - p_close),
            -Bird::SeparationPush * float(2 * p_above - p_close)};
}

Vector2 Push(Vector2 p_self, Vector2 p_other) {
    return {Engine::Mathf::Sign(p_other.x - p_self.x) * -Bird::SeparationPush,
            Engine::Mathf::Sign(p_other.y - p_self.y) * -Bird::SeparationPush};
}

// A point that is not a number, or infinitely far, is close to nothing (as in the pairwise
// comparison, where its distances are not numbers or infinite).
bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The same bird always gives the same key; two birds rarely do, and a pair with equal keys is
// looked at closely.
int32_t KeyOf(const Bird* p_bird) {
    const auto address = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(p_bird));
    return static_cast<int32_t>(static_cast<uint32_t>(address ^ (address >> 32)));
}

// Four lanes of plain arithmetic, which the compiler maps to the machine's vector unit.
constexpr int kLanes = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

template <class V, class T> V Load(const T* p_at) {
    V v;
    std::memcpy(&v, p_at, sizeof v);
    return v;
}
template <class V, class T> void Store(T* p_at, V p_value) {
    std::memcpy(p_at, &p_value, sizeof p_value);
}
} // namespace

void FlockGrid::Clear() {
    _given = 0;
    _x.clear();
    _y.clear();
    _pushes.clear();
    _key.clear();
    _bird.clear();
    _index.clear();
    _cellStart.assign({0, 0});
    _columns = _rows = 1;
    _reach = 1;
    _perCell = 1.0;
}

int FlockGrid::Column(float p_x) const {
    const double c = std::floor((static_cast<double>(p_x) - _minX) * _perCell);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(_columns - 1)));
}

int FlockGrid::Row(float p_y) const {
    const double r = std::floor((static_cast<double>(p_y) - _minY) * _perCell);
    return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(_rows - 1)));
}

void FlockGrid::Build(const std::vector<Entry>& p_entries) {
    Clear();
    _given = p_entries.size();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    size_t finite = 0;
    for (const Entry& e : p_entries) {
        if (!Finite(e.position))
            continue;
        const double x = e.position.x, y = e.position.y;
        minX = finite ? std::min(minX, x) : x;
        maxX = finite ? std::max(maxX, x) : x;
        minY = finite ? std::min(minY, y) : y;
        maxY = finite ? std::max(maxY, y) : y;
        ++finite;
    }
    // Room for the lanes that run past the last entry.
    _x.assign(finite + kLanes, 0.f);
    _y.assign(finite + kLanes, 0.f);
    _pushes.assign(finite + kLanes, 0);
    _key.assign(finite + kLanes, 0);
    _bird.resize(finite);
    _index.resize(finite);
    auto place = [this](size_t p_at, const Entry& p_entry, size_t p_index) {
        _x[p_at] = p_entry.position.x;
        _y[p_at] = p_entry.position.y;
        _pushes[p_at] = p_entry.pushes ? -1 : 0;
        _key[p_at] = KeyOf(p_entry.bird);
        _bird[p_at] = p_entry.bird;
        _index[p_at] = static_cast<uint32_t>(p_index);
    };
    if (finite < PairwiseBelow) {
        // One cell holds them all.
        size_t at = 0;
        for (size_t i = 0; i < p_entries.size(); ++i)
            if (Finite(p_entries[i].position))
                place(at++, p_entries[i], i);
        _cellStart = {0, static_cast<int>(finite)};
        return;
    }
    // Cells a hair wider than half the separation distance: a close pair is never more than two
    // cells apart on either axis, whatever the rounding of the division.
    _minX = minX;
    _minY = minY;
    _cell = Bird::SeparationDistance / kMaxReach * (1.0 + 1e-6);
    const double limit = static_cast<double>(kCellsPerBird * finite + 16);
    auto count = [&](double p_extent) { return std::floor(p_extent / _cell) + 1.0; };
    while (count(maxX - minX) * count(maxY - minY) > limit)
        _cell *= 2.0;
    _reach = 1;
    while (_reach * _cell < Bird::SeparationDistance)
        ++_reach;
    _perCell = 1.0 / _cell;
    _columns = static_cast<int>(count(maxX - minX));
    _rows = static_cast<int>(count(maxY - minY));
    // Counting sort by cell, row by row.
    const size_t cells = static_cast<size_t>(_columns) * static_cast<size_t>(_rows);
    _cellStart.assign(cells + 1, 0);
    _scratchCells.assign(p_entries.size(), -1);
    for (size_t i = 0; i < p_entries.size(); ++i) {
        const Vector2 p = p_entries[i].position;
        if (!Finite(p))
            continue;
        const int cell = Row(p.y) * _columns + Column(p.x);
        _scratchCells[i] = cell;
        ++_cellStart[static_cast<size_t>(cell) + 1];
    }
    for (size_t i = 1; i <= cells; ++i)
        _cellStart[i] += _cellStart[i - 1];
    _scratchNext.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (size_t i = 0; i < p_entries.size(); ++i)
        if (const int cell = _scratchCells[i]; cell >= 0)
            place(static_cast<size_t>(_scratchNext[static_cast<size_t>(cell)]++), p_entries[i], i);
}

Vector2 FlockGrid::Separation(Vector2 p_position, const Bird* p_self) const {
    if (!Finite(p_position) || _bird.empty())
        return {};
    int close = 0, right = 0, above = 0;
    // A point outside the box is clamped to its edge: whatever lies within reach of the point
    // lies within reach of the clamped one.
    const int cx = Column(p_position.x), cy = Row(p_position.y);
    const int x0 = std::max(cx - _reach, 0), x1 = std::min(cx + _reach, _columns - 1);
    const int y0 = std::max(cy - _reach, 0), y1 = std::min(cy + _reach, _rows - 1);
    for (int y = y0; y <= y1; ++y) {
        // The cells of one row are next to each other: one run of entries for all of them.
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(_columns);
        const int begin = _cellStart[row + static_cast<size_t>(x0)];
        const int end = _cellStart[row + static_cast<size_t>(x1) + 1];
        for (int i = begin; i < end; ++i) {
            const auto k = static_cast<size_t>(i);
            const float dx = _x[k] - p_position.x, dy = _y[k] - p_position.y;
            const float d2 = dx * dx + dy * dy;
            bool in = d2 < kSurelyIn;
            if (!in && d2 <= kSurelyOut)
                in = Close(p_position, {_x[k], _y[k]});
            in = in && _pushes[k] && _bird[k] != p_self;
            close += in;
            right += in && dx >= 0.f;
            above += in && dy >= 0.f;
        }
    }
    return PushOf(close, right, above);
}

void FlockGrid::CountPairs(int p_i, const Run* p_runs, int p_count) {
    const auto i = static_cast<size_t>(p_i);
    const float* xs = _x.data();
    const float* ys = _y.data();
    const int32_t* keys = _key.data();
    const int32_t* pushes = _pushes.data();
    int32_t* closes = _close.data();
    int32_t* rights = _right.data();
    int32_t* aboves = _above.data();
    const float xi = xs[i], yi = ys[i];
    const int32_t pushesI = pushes[i], keyI = keys[i];
    const F4 xi4 = {xi, xi, xi, xi}, yi4 = {yi, yi, yi, yi};
    const F4 surelyIn = {kSurelyIn, kSurelyIn, kSurelyIn, kSurelyIn};
    const F4 surelyOut = {kSurelyOut, kSurelyOut, kSurelyOut, kSurelyOut};
    const F4 zero = {0.f, 0.f, 0.f, 0.f};
    const I4 keyI4 = {keyI, keyI, keyI, keyI};
    const I4 pushesI4 = {pushesI, pushesI, pushesI, pushesI};
    I4 closeI = {}, rightI = {}, aboveI = {}, unsure = {};
    // Four pairs at a time in plain arithmetic (lanes past a run are masked off, the arrays are
    // padded for them); a pair a hair from the separation distance, or of two entries that may be
    // one bird, is left out here and settled below.
    for (int r = 0; r < p_count; ++r) {
        const int end = p_runs[r].end;
        const I4 end4 = {end, end, end, end};
        for (int j = p_runs[r].begin; j < end; j += kLanes) {
            const auto k = static_cast<size_t>(j);
            const I4 lane = I4{j, j + 1, j + 2, j + 3} < end4;
            const F4 dx = Load<F4>(xs + k) - xi4, dy = Load<F4>(ys + k) - yi4;
            const F4 d2 = dx * dx + dy * dy;
            const I4 same = Load<I4>(keys + k) == keyI4;
            unsure |= (same | ((d2 >= surelyIn) & (d2 <= surelyOut))) & lane;
            const I4 in = (d2 < surelyIn) & ~same & lane;
            // Each of the pair is pushed by the other, if the other pushes at all; seen from j
            // the other lies the opposite way (the difference is negated exactly). Masks are -1.
            const I4 byJ = in & Load<I4>(pushes + k);
            closeI -= byJ;
            rightI -= byJ & (dx >= zero);
            aboveI -= byJ & (dy >= zero);
            const I4 byI = in & pushesI4;
            Store(closes + k, Load<I4>(closes + k) - byI);
            Store(rights + k, Load<I4>(rights + k) - (byI & (dx <= zero)));
            Store(aboves + k, Load<I4>(aboves + k) - (byI & (dy <= zero)));
        }
    }
    int32_t close = 0, right = 0, above = 0;
    bool anyUnsure = false;
    for (int lane = 0; lane < kLanes; ++lane) {
        close += closeI[lane];
        right += rightI[lane];
        above += aboveI[lane];
        anyUnsure = anyUnsure || unsure[lane] != 0;
    }
    for (int r = 0; anyUnsure && r < p_count; ++r) {
        for (int j = p_runs[r].begin; j < p_runs[r].end; ++j) {
            const auto k = static_cast<size_t>(j);
            const float dx = xs[k] - xi, dy = ys[k] - yi;
            const float d2 = dx * dx + dy * dy;
            const bool same = keys[k] == keyI;
            const bool border = d2 >= kSurelyIn && d2 <= kSurelyOut;
            if (!same && !border)
                continue;
            const bool in = (d2 < kSurelyIn || (border && Close({xi, yi}, {xs[k], ys[k]}))) &&
                            _bird[k] != _bird[i];
            const int32_t byJ = in && pushes[k];
            close += byJ;
            right += byJ && dx >= 0.f;
            above += byJ && dy >= 0.f;
            const int32_t byI = in && pushesI;
            closes[k] += byI;
            rights[k] += byI && dx <= 0.f;
            aboves[k] += byI && dy <= 0.f;
        }
    }
    closes[i] += close;
    rights[i] += right;
    aboves[i] += above;
}

void FlockGrid::SeparationOfAll(std::vector<Vector2>& p_out) {
    p_out.assign(_given, Vector2{});
    const size_t n = _bird.size();
    _close.assign(n + kLanes, 0);
    _right.assign(n + kLanes, 0);
    _above.assign(n + kLanes, 0);
    const auto start = [this](int p_column, int p_row) {
        return _cellStart[static_cast<size_t>(p_row) * static_cast<size_t>(_columns) +
                          static_cast<size_t>(p_column)];
    };
    // Each pair once: an entry meets the later ones of its own cell and of the cells after it in
    // its row, and the cells within reach in the rows above.
    Run runs[1 + kMaxReach];
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            const int begin = start(column, row), end = start(column + 1, row);
            if (begin == end)
                continue;
            const int left = std::max(column - _reach, 0);
            const int right = std::min(column + _reach, _columns - 1) + 1;
            int count = 1;
            runs[0].end = start(right, row);
            for (int above = row + 1; above <= std::min(row + _reach, _rows - 1); ++above)
                runs[count++] = {start(left, above), start(right, above)};
            for (int i = begin; i < end; ++i) {
                runs[0].begin = i + 1;
                CountPairs(i, runs, count);
            }
        }
    }
    for (size_t k = 0; k < n; ++k)
        p_out[_index[k]] = PushOf(_close[k], _right[k], _above[k]);
}

Vector2 FlockGrid::SeparationBruteForce(const std::vector<Entry>& p_entries, Vector2 p_position,
                                        const Bird* p_self) {
    Vector2 sum;
    for (const Entry& other : p_entries) {
        if (!other.pushes || other.bird == p_self || !Close(p_position, other.position))
            continue;
        sum += Push(p_position, other.position);
    }
    return sum;
}

} // namespace Tavvik
