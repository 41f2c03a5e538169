/*
 * Evaluates a curve through keys sorted by time, and reads such curves from JSON. SetKeys and
 * AddKey keep the order that Evaluate's binary search depends on. Between two keys the value
 * follows a cubic Hermite segment shaped by their tangents, or holds still when a tangent is
 * infinite; outside the keys it stays at the nearest end. The reader checks shape, number types
 * and order before it hands the keys to SetKeys.
 */
#include "platform/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> p_keys) {
    SetKeys(std::move(p_keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> p_keys) {
    _keys = std::move(p_keys);
    // The stable sort keeps keys of equal time in the order given, which decides the value on each
    // side of a jump.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float p_t0, float p_v0, float p_t1, float p_v1) {
    // Using the slope as the tangent at both ends makes the cubic a straight line: from (0, 0) to
    // (2, 4) the slope is 2, and time 0.5 gives 1. Equal times take slope 0 to avoid dividing by
    // zero.
    float slope = p_t1 != p_t0 ? (p_v1 - p_v0) / (p_t1 - p_t0) : 0.f;
    return AnimationCurve({{p_t0, p_v0, 0, slope}, {p_t1, p_v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float p_t0, float p_t1, float p_value) {
    return AnimationCurve({{p_t0, p_value}, {p_t1, p_value}});
}

AnimationCurve AnimationCurve::EaseInOut(float p_t0, float p_v0, float p_t1, float p_v1) {
    // The tangents are left at Keyframe's defaults, so changing those would reshape this curve.
    return AnimationCurve({{p_t0, p_v0}, {p_t1, p_v1}});
}

int AnimationCurve::AddKey(const Keyframe& p_key) {
    // A key goes after those of the same time: adding time 1 to keys at 0, 1 and 2 returns index
    // 2.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), p_key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto inserted = _keys.insert(at, p_key); // insert first: it may move the keys
    return static_cast<int>(inserted - _keys.begin());
}

float AnimationCurve::Evaluate(float p_time) const {
    if (_keys.empty())
        return 0.f;
    // NaN fails every comparison, so it would pass both range tests below and the search would
    // return the end.
    if (std::isnan(p_time))
        return _keys.front().value;
    if (p_time <= _keys.front().time)
        return _keys.front().value;
    // Past this point the time lies strictly between the first and last keys, so both next and
    // next - 1 exist.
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
    // An infinite tangent on either side makes a step: the earlier value holds until the time of
    // the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;
    // s runs from 0 to 1 across the segment. Tangents are per unit of time, so they are multiplied
    // by dt. With flat tangents from 0 to 10, s = 0.25 gives h01 = 0.15625 and a value of 1.5625.
    float s = (p_time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {

// JSON has no number for infinity, so steps are written as strings. Fail does not return, which is
// why no value follows it.
float Tangent(const Json& j, LoadContext& c) {
    if (j.is_number())
        return j.get<float>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "Infinity" || s == "+inf")
            return std::numeric_limits<float>::infinity();
        if (s == "-inf" || s == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    }
    c.Fail("expected a tangent: a number, or \"inf\" / \"-inf\" for a step");
}

Keyframe ReadKey(const Json& j, LoadContext& c) {
    Keyframe k;
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            c.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
        for (size_t i = 0; i < 2; ++i) {
            LoadContext::Segment s(c, std::to_string(i));
            if (!j[i].is_number())
                c.Fail("expected a number");
        }
        k.time = j[0].get<float>();
        k.value = j[1].get<float>();
        if (j.size() == 4) {
            {
                // The inner block ends this segment before "3" is pushed; otherwise an error in
                // the fourth element would be reported under the path of the third.
                LoadContext::Segment s(c, "2");
                k.inTangent = Tangent(j[2], c);
            }
            LoadContext::Segment s(c, "3");
            k.outTangent = Tangent(j[3], c);
        }
        return k;
    }
    if (!j.is_object())
        c.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
    // The two tangents may be left out and then keep their defaults.
    if (!j.contains("time") || !j.contains("value"))
        c.Fail("expected a key with \"time\" and \"value\"");
    for (const auto& [key, value] : j.items()) {
        LoadContext::Segment s(c, key);
        if (key == "time")
            DataKind<float>::Read(value, k.time, c);
        else if (key == "value")
            DataKind<float>::Read(value, k.value, c);
        else if (key == "inTangent")
            k.inTangent = Tangent(value, c);
        else if (key == "outTangent")
            k.outTangent = Tangent(value, c);
        else
            c.Fail("expected one of \"time\", \"value\", \"inTangent\" or \"outTangent\"");
    }
    return k;
}

} // namespace

void DataKind<AnimationCurve>::Read(const Json& j, AnimationCurve& v, LoadContext& c) {
    const char* expected =
        "expected a curve {\"keys\": [[time, value], [time, value, inTangent, outTangent], ...]}";
    if (!j.is_object())
        c.Fail(expected);
    // Any key besides "keys" is an error, reported at its own path, so a misspelling is not
    // silently ignored.
    for (const auto& [key, value] : j.items()) {
        if (key == "keys")
            continue;
        LoadContext::Segment s(c, key);
        c.Fail(std::string(expected) + " with no other keys");
    }
    auto keys = j.find("keys");
    if (keys == j.end())
        c.Fail(expected);
    LoadContext::Segment s(c, "keys");
    if (!keys->is_array())
        c.Fail("expected an array of keys");
    std::vector<Keyframe> out;
    for (size_t i = 0; i < keys->size(); ++i) {
        LoadContext::Segment item(c, std::to_string(i));
        out.push_back(ReadKey((*keys)[i], c));
        // Equal times are allowed, for jumps; going back in time is refused, though SetKeys would
        // sort it.
        if (i > 0 && out[i].time < out[i - 1].time)
            c.Fail("expected keys in time order (this key comes before the previous one)");
    }
    // The curve is replaced only after every key has been read, so a failure leaves the old keys
    // in place.
    v.SetKeys(std::move(out));
}

} // namespace Engine
