/*
 * Turns a screen size into screen pixels per canvas unit, as a fixed factor or as a blend of the
 * width and height ratios.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace Engine {

float CanvasScaler::ScaleFor(float p_width, float p_height) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1.f;
    // Zero or negative sizes have no usable logarithm.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || p_width <= 0 || p_height <= 0)
        return 1.f;
    float match = Mathf::Clamp01(matchWidthOrHeight);
    float logWidth = std::log2(p_width / referenceResolution.x);
    float logHeight = std::log2(p_height / referenceResolution.y);
    // A 2160 x 1920 screen on the 1080 x 1920 reference has logs 1 and 0; match 0.5 gives 2^0.5,
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

ENGINE_REGISTER(CanvasScaler)

} // namespace Engine
