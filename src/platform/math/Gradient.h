#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, blended separately and clamped to the
// end keys. In Fixed mode every key's colour holds from the previous key's time up to its own.
// JSON: {"colorKeys": [[time, colour], ...], "alphaKeys": [[time, alpha], ...], "mode": "Blend"}
// (colours as [r, g, b] or "#rrggbb"); or the short form {"keys": [[time, "#rrggbbaa"], ...]}
// which sets a colour key and an alpha key at each time. Keys come in time order.
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

struct GradientColorKey {
    Color color;
    float time = 0;
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> p_colors, std::vector<GradientAlphaKey> p_alphas,
             GradientMode p_mode = GradientMode::Blend);

    // White and opaque with no keys.
    Color Evaluate(float p_time) const;
    void SetKeys(std::vector<GradientColorKey> p_colors, std::vector<GradientAlphaKey> p_alphas);
    const std::vector<GradientColorKey>& colorKeys() const { return _colors; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return _alphas; }
    GradientMode mode = GradientMode::Blend;

    bool operator==(const Gradient&) const = default;

private:
    std::vector<GradientColorKey> _colors;
    std::vector<GradientAlphaKey> _alphas;
};

} // namespace Engine
