/*
 * Interpolates a value over time through keys joined by cubic Hermite segments. SetKeys and AddKey
 * keep the keys sorted by time, which the binary search in Evaluate depends on.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> p_keys) {
    SetKeys(std::move(p_keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> p_keys) {
    _keys = std::move(p_keys);
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float p_t0, float p_v0, float p_t1, float p_v1) {
    // Tangents equal to the slope make the cubic a straight line; equal times give 0 instead of a
    // division by zero.
    float slope = p_t1 != p_t0 ? (p_v1 - p_v0) / (p_t1 - p_t0) : 0.f;
    return AnimationCurve({{p_t0, p_v0, 0, slope}, {p_t1, p_v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float p_t0, float p_t1, float p_value) {
    return AnimationCurve({{p_t0, p_value}, {p_t1, p_value}});
}

AnimationCurve AnimationCurve::EaseInOut(float p_t0, float p_v0, float p_t1, float p_v1) {
    return AnimationCurve({{p_t0, p_v0}, {p_t1, p_v1}});
}

int AnimationCurve::AddKey(const Keyframe& p_key) {
    // A new key lands after those of equal time: adding 1 to times 0, 1, 1, 2 returns index 3.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), p_key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto inserted = _keys.insert(at, p_key); // insert first: it may move the keys
    return static_cast<int>(inserted - _keys.begin());
}

float AnimationCurve::Evaluate(float p_time) const {
    if (_keys.empty())
        return 0.f;
    // NaN fails both range tests below and would send the search to end().
    if (std::isnan(p_time))
        return _keys.front().value;
    if (p_time <= _keys.front().time)
        return _keys.front().value;
    if (p_time >= _keys.back().time)
        return _keys.back().value;
    // First key strictly after the time: the segment is [next - 1, next].
    auto next = std::upper_bound(_keys.begin(), _keys.end(), p_time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.f)
        return k1.value;
    // An infinite tangent makes a step: the left value holds until the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;
    float s = (p_time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, hence the factor dt. Keys (0, 0) and (2, 10) with flat
    // tangents give 5 at time 1, where s and h01 are 0.5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

} // namespace Engine
