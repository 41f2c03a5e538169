// The screen's safe area. A desktop window has no cut-outs; --safe-area simulates a phone's notch
// and home bar in reference pixels so screens can be laid out for them.
#include <algorithm>

#include "platform/render/Graphics.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {
constexpr float ReferenceWidth = 1080.f;
constexpr float ReferenceHeight = 1920.f;

struct Insets {
    float top = 0, bottom = 0, left = 0, right = 0;
};
Insets g_insets;
} // namespace

void Screen::SetSafeAreaInsets(float p_top, float p_bottom, float p_left, float p_right) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.f; };
    Insets i{clean(p_top), clean(p_bottom), clean(p_left), clean(p_right)};
    // Cut-outs that leave nothing of the screen are a typo: keep at least a tenth of each side.
    if (i.left + i.right > ReferenceWidth * 0.9f || i.top + i.bottom > ReferenceHeight * 0.9f) {
        Log::Warning("The safe area insets leave almost nothing of the screen; they are ignored");
        i = {};
    }
    g_insets = i;
}

Rect Screen::safeArea() {
    float w = float(width()), h = float(height());
    float sx = w / ReferenceWidth, sy = h / ReferenceHeight;
    return {g_insets.left * sx, g_insets.bottom * sy, w - (g_insets.left + g_insets.right) * sx,
            h - (g_insets.top + g_insets.bottom) * sy};
}

} // namespace Engine
