/*
 * Holds a value clamped to its limits and mirrors it in the anchors of a fill and a handle. A
 * press or drag becomes a fraction of the track, then a value through SetNormalizedValue and
 * SetValue, which calls the listeners only on a real change. LateUpdate places both again each
 * frame, so limits or a direction set directly on the fields show up without a setter call.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

float Slider::Clean(float p_value) const {
    // Limits given in reverse order still clamp, and NaN falls to the lower one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(p_value))
        p_value = lo;
    float v = Mathf::Clamp(p_value, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float p_value) {
    _value = Clean(p_value);
    UpdateVisuals();
}

void Slider::SetValue(float p_value) {
    float before = _value;
    SetValueWithoutNotify(p_value);
    // Compared after cleaning: with whole numbers, setting 3.2 over 3 stays silent.
    if (_value == before)
        return;
    auto listeners = _listeners;
    InvokeAll(onValueChanged);
    for (auto& call : listeners)
        call(_value);
}

float Slider::normalizedValue() const {
    // Equal limits leave no range to take a fraction of.
    if (Mathf::Approximately(minValue, maxValue))
        return 0.f;
    return Mathf::InverseLerp(minValue, maxValue, _value);
}

void Slider::SetNormalizedValue(float p_value) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(p_value));
}

bool Slider::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    auto set = [axis](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
    if (RectTransform* fill = fillRect.Get()) {
        Image* image = fill->gameObject()->GetComponent<Image>();
        // A Filled image spans the whole track and is cut by its fill amount; otherwise the
        // anchors mark the ends, so 0.25 reversed runs from 0.75 to 1.
        if (image && image->type == ImageType::Filled) {
            image->fillAmount = n;
            set(fill->anchorMin, 0.f);
            set(fill->anchorMax, 1.f);
        } else {
            set(fill->anchorMin, reversed ? 1.f - n : 0.f);
            set(fill->anchorMax, reversed ? 1.f : n);
        }
    }
    if (RectTransform* handle = handleRect.Get()) {
        set(handle->anchorMin, reversed ? 1.f - n : n);
        set(handle->anchorMax, reversed ? 1.f - n : n);
    }
}

void Slider::SetFromPointer(Vector2 p_screen) {
    // The track is the area the fill (or handle) moves in.
    RectTransform* area = nullptr;
    RectTransform* moving = handleRect ? handleRect.Get() : fillRect.Get();
    if (moving && moving->transform()->parent())
        area = moving->transform()->parent()->gameObject()->GetComponent<RectTransform>();
    if (!area)
        area = gameObject()->GetComponent<RectTransform>();
    if (!area)
        return;
    // ScreenToLocalPoint reads the Transforms, so the layout has to be current first.
    Canvas::ForceUpdateCanvases();
    Vector2 local = area->ScreenToLocalPoint(p_screen);
    Rect r = area->rect();
    // NaN means the track is scaled to nothing; an empty track would divide by zero below.
    if (std::isnan(local.x) || r.width <= 0 || r.height <= 0)
        return;
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // On a track from -100 that is 400 wide, local x 50 gives 0.375, or 0.625 reversed; points
    // beyond the ends are clamped in SetNormalizedValue.
    float n = vertical ? (local.y - r.yMin()) / r.height : (local.x - r.xMin()) / r.width;
    SetNormalizedValue(reversed ? 1.f - n : n);
}

void Slider::OnPointerDown(PointerEventData& p_event) {
    if (IsInteractable())
        SetFromPointer(p_event.position);
}

void Slider::OnDrag(PointerEventData& p_event) {
    if (IsInteractable())
        SetFromPointer(p_event.position);
}

void Slider::Awake() {
    // Content fills _value directly, so it is brought within the limits here, without calling
    // listeners.
    SetValueWithoutNotify(_value);
}

void Slider::LateUpdate() {
    UpdateVisuals();
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::_value)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged);
}

ENGINE_REGISTER(Slider)

} // namespace Engine
