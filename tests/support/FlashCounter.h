#pragma once
// Counts general flashes in a series of brightness readings, as the web's accessibility guidelines
// define them: a flash is a pair of opposing changes in relative luminance of 0.1 or more, where
// the darker side is below 0.8. Feed it one reading per frame; it keeps the times of the changes.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace TestSupport {

class FlashCounter {
public:
    static constexpr float Step = 0.1f;
    static constexpr float DarkBelow = 0.8f;

    void Add(double p_time, float p_luminance) {
        if (!_started) {
            _started = true;
            _low = _high = p_luminance;
            return;
        }
        _low = std::min(_low, p_luminance);
        _high = std::max(_high, p_luminance);
        if (_direction >= 0 && _high - p_luminance >= Step && p_luminance < DarkBelow) {
            // fell from the highest reading since the last change
            _changes.push_back(p_time);
            _direction = -1;
            _low = _high = p_luminance;
        } else if (_direction <= 0 && p_luminance - _low >= Step && _low < DarkBelow) {
            _changes.push_back(p_time);
            _direction = +1;
            _low = _high = p_luminance;
        }
    }

    // Times of every change of 0.1 or more, rising or falling in turn.
    const std::vector<double>& changes() const { return _changes; }
    int Flashes() const { return static_cast<int>(_changes.size() / 2); }

    // The most flashes (pairs of changes) that fall inside any window of p_seconds.
    int MostFlashesWithin(double p_seconds) const {
        size_t most = 0;
        for (size_t first = 0, last = 0; first < _changes.size(); ++first) {
            while (last < _changes.size() && _changes[last] - _changes[first] < p_seconds)
                ++last;
            most = std::max(most, last - first);
        }
        return static_cast<int>(most / 2);
    }

private:
    bool _started = false;
    int _direction = 0;
    float _low = 0.f, _high = 0.f;
    std::vector<double> _changes;
};

} // namespace TestSupport
