#include "presentation/SafeArea.h"

#include <algorithm>

#include "platform/render/Graphics.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Tavvik {

namespace {
// The canvas that sizes this rectangle: the outermost one above it.
Engine::Canvas* RootCanvas(Engine::RectTransform* p_rect) {
    Engine::Canvas* canvas = p_rect->canvas();
    while (canvas && !canvas->isRootCanvas()) {
        Engine::Transform* parent = canvas->transform()->parent();
        canvas = parent ? parent->gameObject()->GetComponentInParent<Engine::Canvas>() : nullptr;
    }
    return canvas;
}
} // namespace

SafeArea::Insets SafeArea::Compute(const Engine::Rect& p_safe, float p_width, float p_height,
                                   float p_scale) {
    // Cut-outs are measured in screen pixels; the layout is in canvas units.
    const float toUnits = p_scale > 0.f ? 1.f / p_scale : 1.f;
    Insets insets;
    insets.left = std::max(0.f, p_safe.x * toUnits);
    insets.right = std::max(0.f, (p_width - p_safe.width - p_safe.x) * toUnits);
    insets.top = std::max(0.f, (p_height - p_safe.height - p_safe.y) * toUnits - TopGiveBack);
    insets.bottom = 0.f;
    return insets;
}

SafeArea::Measure SafeArea::Current() const {
    Measure m;
    if (auto* rect = GetComponent<Engine::RectTransform>()) {
        Engine::Canvas* canvas = RootCanvas(rect);
        m.scale = canvas ? canvas->scaleFactor() : 1.f;
    }
    m.safe = Engine::Screen::safeArea();
    m.width = float(Engine::Screen::width());
    m.height = float(Engine::Screen::height());
    return m;
}

void SafeArea::Apply() {
    auto* rect = GetComponent<Engine::RectTransform>();
    if (!rect)
        return;
    _applied = Current();
    Insets insets = Compute(_applied.safe, _applied.width, _applied.height, _applied.scale);
    rect->SetOffsetMin({insets.left, insets.bottom});
    rect->SetOffsetMax({-insets.right, -insets.top});
}

void SafeArea::Start() {
    Apply();
}

void SafeArea::Update() {
    // A desktop window can change size; a phone's screen never does, so this costs nothing there.
    if (!(Current() == _applied))
        Apply();
}

ENGINE_REGISTER(SafeArea)

} // namespace Tavvik
