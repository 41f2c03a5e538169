#pragma once
// A curve of keys with in and out tangents, evaluated with cubic Hermite segments and clamped to
// the first and last key outside them. An infinite tangent makes a step (the segment holds the
// left key's value).
// JSON: {"keys": [[time, value], [time, value, inTangent, outTangent], ...]} in time order; a key
// may also be {"time": t, "value": v, "inTangent": a, "outTangent": b}; tangents default to 0 and
// "inf" / "-inf" make steps.
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    constexpr Keyframe() = default;
    constexpr Keyframe(float p_time, float p_value, float p_in = 0, float p_out = 0)
        : time(p_time), value(p_value), inTangent(p_in), outTangent(p_out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> p_keys);

    static AnimationCurve Linear(float p_t0, float p_v0, float p_t1, float p_v1);
    static AnimationCurve Constant(float p_t0, float p_t1, float p_value);
    static AnimationCurve EaseInOut(float p_t0, float p_v0, float p_t1, float p_v1);

    // 0 with no keys; the first or last value outside the keys.
    float Evaluate(float p_time) const;
    // Inserts in time order; returns the key's index.
    int AddKey(const Keyframe& p_key);
    int AddKey(float p_time, float p_value) { return AddKey(Keyframe(p_time, p_value)); }
    int length() const { return static_cast<int>(_keys.size()); }
    const std::vector<Keyframe>& keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> p_keys);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

} // namespace Engine
