/*
 * Next yields one point per call: a random one first, then candidates around a randomly picked
 * active sample. IsFarEnough tests a candidate against the grid, and AddSample enters an accepted
 * one in both the grid and the active list. The set is complete when the active list runs empty.
 */
#include "run/RandomPoissonDisc.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Random.h"

namespace Tavvik {

// A cell's diagonal equals the radius, so points kept a radius apart never share a cell. Width 10
// and radius 1 give cells of about 0.707 and 15 columns. A radius of zero or less gives no grid.
RandomPoissonDisc::RandomPoissonDisc(float p_width, float p_height, float p_radius)
    : rect(0, 0, p_width, p_height), radius2(p_radius * p_radius), cellSize(p_radius / 1.4142135f) {
    int columns = cellSize > 0 ? static_cast<int>(std::ceil(p_width / cellSize)) : 0;
    int rows = cellSize > 0 ? static_cast<int>(std::ceil(p_height / cellSize)) : 0;
    // A negative size would otherwise wrap to a huge count in the cast to size_t.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    grid.assign(static_cast<size_t>(columns),
                std::vector<Engine::Vector2>(static_cast<size_t>(rows)));
    _filled.assign(static_cast<size_t>(columns),
                   std::vector<bool>(static_cast<size_t>(rows), false));
}

RandomPoissonDisc::SampleRange RandomPoissonDisc::Samples() {
    return SampleRange(this);
}

bool RandomPoissonDisc::Cell(Engine::Vector2 p_sample, int& p_x, int& p_y) const {
    if (Columns() == 0 || Rows() == 0)
        return false;
    GridPos pos(p_sample, cellSize);
    // On a width of exactly four cells, a point on the far edge works out as column 4 and is put
    // in column 3.
    p_x = std::clamp(pos.x, 0, Columns() - 1);
    p_y = std::clamp(pos.y, 0, Rows() - 1);
    return true;
}

std::optional<Engine::Vector2> RandomPoissonDisc::Next() {
    using Engine::Random;
    if (!_started) {
        _started = true;
        float x = Random::value() * rect.width;
        float y = Random::value() * rect.height;
        // No other point exists yet, so there is no distance to check.
        return AddSample({x, y});
    }
    while (!activeSamples.empty()) {
        int i = Random::Range(0, static_cast<int>(activeSamples.size()));
        Engine::Vector2 s = activeSamples[static_cast<size_t>(i)];
        for (int attempt = 0; attempt < k; ++attempt) {
            float angle = 2.f * Engine::Mathf::PI * Random::value();
            // The root spreads candidates evenly over the ring's area. For radius 1, draws of 0,
            // 0.5 and 1 give distances 1, 1.58 and 2.
            float r = std::sqrt(Random::value() * 3.f * radius2 + radius2);
            Engine::Vector2 candidate = s + Engine::Vector2(std::cos(angle), std::sin(angle)) * r;
            if (rect.Contains(candidate) && IsFarEnough(candidate))
                return AddSample(candidate);
        }
        // Nothing fits around this one any more: retire it.
        activeSamples[static_cast<size_t>(i)] = activeSamples.back();
        // Moving the last entry into the gap saves shifting the rest; the order is free because
        // picks are random.
        activeSamples.pop_back();
    }
    return std::nullopt;
}

bool RandomPoissonDisc::IsFarEnough(Engine::Vector2 p_sample) const {
    int cx = 0, cy = 0;
    if (!Cell(p_sample, cx, cy))
        return true;
    // Two cells each way are enough: a point three cells off has two whole cells between, about
    // 1.41 radii.
    int x0 = std::max(cx - 2, 0), x1 = std::min(cx + 2, Columns() - 1);
    int y0 = std::max(cy - 2, 0), y1 = std::min(cy + 2, Rows() - 1);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            if (!_filled[static_cast<size_t>(x)][static_cast<size_t>(y)])
                continue;
            Engine::Vector2 d = grid[static_cast<size_t>(x)][static_cast<size_t>(y)] - p_sample;
            // Squares are compared to save a root. Points exactly one radius apart are allowed.
            if (d.sqrMagnitude() < radius2)
                return false;
        }
    return true;
}

// Does no distance check: a point too close to another could overwrite that one's cell.
Engine::Vector2 RandomPoissonDisc::AddSample(Engine::Vector2 p_sample) {
    activeSamples.push_back(p_sample);
    int cx = 0, cy = 0;
    if (Cell(p_sample, cx, cy)) {
        grid[static_cast<size_t>(cx)][static_cast<size_t>(cy)] = p_sample;
        _filled[static_cast<size_t>(cx)][static_cast<size_t>(cy)] = true;
    }
    return p_sample;
}

} // namespace Tavvik
