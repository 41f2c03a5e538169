#pragma once
// How big a canvas unit is on the screen. Screens are authored for a 1080 x 1920 portrait
// reference; the scaler matches the screen's width (0), height (1) or a blend in between, in
// logarithmic space so a screen twice as wide and half as tall keeps the reference scale at 0.5.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler final : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.f;
    float scaleFactor = 1.f; // ConstantPixelSize: screen pixels per canvas unit

    // Screen pixels per canvas unit on a screen of p_width x p_height pixels.
    float ScaleFor(float p_width, float p_height) const;

    static void Reflect(TypeBuilder<CanvasScaler>& t);
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::CanvasScaleMode,
                     {"ConstantPixelSize", Engine::CanvasScaleMode::ConstantPixelSize},
                     {"ScaleWithScreenSize", Engine::CanvasScaleMode::ScaleWithScreenSize})
