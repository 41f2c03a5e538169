/*
 * Turns a time into a colour from two separate key lists, one for colour and one for alpha, and
 * loads such gradients from JSON. SetKeys keeps both lists sorted by time, which the binary search
 * in Sample depends on. Evaluate searches each list on its own and joins the results, so the lists
 * may differ in length and times. The JSON reader checks keys as it collects them, then builds the
 * gradient through the constructor and so through SetKeys.
 */
#include "platform/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Gradient::Gradient(std::vector<GradientColorKey> p_colors, std::vector<GradientAlphaKey> p_alphas,
                   GradientMode p_mode)
    : mode(p_mode) {
    SetKeys(std::move(p_colors), std::move(p_alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> p_colors,
                       std::vector<GradientAlphaKey> p_alphas) {
    _colors = std::move(p_colors);
    _alphas = std::move(p_alphas);
    // Stable, so keys sharing a time keep their given order and make a hard step: with A then B at
    // 0.5 between other keys, 0.5 itself gives A and just after it the blend starts from B.
    std::stable_sort(_colors.begin(), _colors.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(_alphas.begin(), _alphas.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

namespace {

// Index of the first key whose time is >= t, with the blend factor from the key before it.
template <class K, class V, class Get>
V Sample(const std::vector<K>& p_keys, float t, GradientMode p_mode, V p_none, Get p_get) {
    if (p_keys.empty())
        return p_none;
    // NaN fails both end comparisons, so without this test the blend would read a key before the
    // first one.
    if (std::isnan(t) || t <= p_keys.front().time)
        return p_get(p_keys.front());
    if (t >= p_keys.back().time)
        return p_get(p_keys.back());
    // Here t lies strictly between the first and last times, so the search returns neither the
    // first key nor the end, and next - 1 exists.
    auto next = std::lower_bound(p_keys.begin(), p_keys.end(), t,
                                 [](const K& k, float v) { return k.time < v; });
    // Fixed takes the later key of the pair: with keys at 0, 0.5 and 1, a time of 0.3 gives the
    // key at 0.5.
    if (p_mode == GradientMode::Fixed || next->time <= t)
        return p_get(*next);
    const K& a = *(next - 1);
    const K& b = *next;
    // An exact hit has already returned, so the divisor is above zero. Alpha 0 at 0.2 and 1 at 0.6
    // give f = 0.25 at 0.3.
    float f = (t - a.time) / (b.time - a.time);
    return p_get(a) + (p_get(b) - p_get(a)) * f;
}

} // namespace

Color Gradient::Evaluate(float p_time) const {
    Color rgb = Sample(_colors, p_time, mode, Color::white(),
                       [](const GradientColorKey& k) { return k.color; });
    float alpha =
        Sample(_alphas, p_time, mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    // Any alpha held in the colour keys is dropped here; the alpha list alone decides it.
    return {rgb.r, rgb.g, rgb.b, alpha};
}

namespace {

float ReadTime(const Json& j, LoadContext& c) {
    if (!j.is_number())
        c.Fail("expected a time from 0 to 1");
    float t = j.get<float>();
    if (t < 0.f || t > 1.f)
        c.Fail("expected a time from 0 to 1");
    return t;
}

template <class F> void ReadPairs(const Json& j, LoadContext& c, const char* p_expected, F p_each) {
    if (!j.is_array())
        c.Fail(std::string("expected an array of ") + p_expected);
    // Lower than the times ReadTime accepts, so the first key passes. Equal times pass too, which
    // allows a hard step.
    float last = -1;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Segment s(c, std::to_string(i));
        if (!j[i].is_array() || j[i].size() != 2)
            c.Fail(std::string("expected ") + p_expected);
        float t;
        {
            LoadContext::Segment s0(c, "0");
            t = ReadTime(j[i][0], c);
        }
        if (t < last)
            c.Fail("expected keys in time order (this key comes before the previous one)");
        last = t;
        LoadContext::Segment s1(c, "1");
        p_each(t, j[i][1]);
    }
}

} // namespace

void DataKind<Gradient>::Read(const Json& j, Gradient& v, LoadContext& c) {
    const char* expected =
        "expected a gradient {\"colorKeys\": [[time, colour], ...], \"alphaKeys\": [[time, alpha], "
        "...], \"mode\": \"Blend\" or \"Fixed\"}";
    if (!j.is_object())
        c.Fail(expected);
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    // Both forms append to the same lists, and order is checked only within one array, so they
    // cannot be mixed.
    if (j.contains("keys") && (j.contains("colorKeys") || j.contains("alphaKeys"))) {
        LoadContext::Segment s(c, "keys");
        c.Fail("expected either \"keys\" or \"colorKeys\" and \"alphaKeys\", not both");
    }
    for (const auto& [key, value] : j.items()) {
        LoadContext::Segment s(c, key);
        if (key == "colorKeys") {
            ReadPairs(value, c, "colour keys [time, colour]", [&](float t, const Json& col) {
                Color color;
                DataKind<Color>::Read(col, color, c);
                colors.push_back({color, t});
            });
        } else if (key == "alphaKeys") {
            ReadPairs(value, c, "alpha keys [time, alpha]", [&](float t, const Json& a) {
                if (!a.is_number())
                    c.Fail("expected an alpha from 0 to 1");
                alphas.push_back({a.get<float>(), t});
            });
        } else if (key == "keys") {
            ReadPairs(value, c, "keys [time, colour]", [&](float t, const Json& col) {
                Color color;
                DataKind<Color>::Read(col, color, c);
                colors.push_back({color, t});
                alphas.push_back({color.a, t});
            });
        } else if (key == "mode") {
            if (value == "Blend")
                mode = GradientMode::Blend;
            else if (value == "Fixed")
                mode = GradientMode::Fixed;
            else
                c.Fail("expected \"Blend\" or \"Fixed\"");
        } else {
            c.Fail(expected);
        }
    }
    // A list that was left out stays empty, so an empty object gives opaque white at every time.
    v = Gradient(std::move(colors), std::move(alphas), mode);
}

} // namespace Engine
