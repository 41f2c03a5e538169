/*
 * Samples colour and opacity along a gradient from two independent key lists. SetKeys, which the
 * constructor also goes through, sorts both lists by time, and Sample relies on that order for its
 * end checks and its binary search. Evaluate runs Sample once per list and joins the results, so a
 * colour key's own alpha does not reach the returned colour.
 */
#include "platform/math/Gradient.h"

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
    // Stable, so keys that share a time keep the order they were given in.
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
    // NaN is caught here because it fails both end checks and would leave the search at the first
    // key, which has no key before it.
    if (std::isnan(t) || t <= p_keys.front().time)
        return p_get(p_keys.front());
    if (t >= p_keys.back().time)
        return p_get(p_keys.back());
    auto next = std::lower_bound(p_keys.begin(), p_keys.end(), t,
                                 [](const K& k, float v) { return k.time < v; });
    // The end checks leave t strictly between the first and last times, so next is a real key with
    // another before it.
    if (p_mode == GradientMode::Fixed || next->time <= t)
        return p_get(*next);
    const K& a = *(next - 1);
    const K& b = *next;
    // Here a.time < t < b.time, so the divisor is above zero. Keys at 0.2 and 0.6 with t = 0.3
    // give f = 0.25.
    float f = (t - a.time) / (b.time - a.time);
    return p_get(a) + (p_get(b) - p_get(a)) * f;
}

} // namespace

Color Gradient::Evaluate(float p_time) const {
    Color rgb = Sample(_colors, p_time, mode, Color::white(),
                       [](const GradientColorKey& k) { return k.color; });
    float alpha =
        Sample(_alphas, p_time, mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

} // namespace Engine
