#pragma once
// A value between a minimum and a maximum shown as a fill (a progress bar) and an optional
// handle; with interactable on, pressing or dragging along it sets the value. The fill is laid
// out by its anchors (or, for a Filled image, by its fill amount), the handle placed along the
// same axis. Changing the value calls onValueChanged (the methods read value()).
//
// Content:
//   { "type": "Slider", "fillRect": "Fill Area/Fill#RectTransform", "handleRect": "",
//     "minValue": 0, "maxValue": 1, "value": 0.25, "interactable": false }
#include <functional>
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UIEvents.h"

namespace Engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    MethodCalls onValueChanged;

    float value() const { return _value; }
    // Clamped to [min, max] (rounded with wholeNumbers); calls the listeners when it changes.
    void SetValue(float p_value);
    void SetValueWithoutNotify(float p_value);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float p_value);
    void AddListener(std::function<void(float)> p_call) { _listeners.push_back(std::move(p_call)); }
    bool IsInteractable() const;

    // Moves the fill and the handle to the value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& p_event) override;
    void OnDrag(PointerEventData& p_event) override;
    bool AcceptsDrag() const override { return IsInteractable(); }

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clean(float p_value) const;
    void SetFromPointer(Vector2 p_screen);
    float _value = 0.f;
    std::vector<std::function<void(float)>> _listeners;
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::SliderDirection, {"LeftToRight", Engine::SliderDirection::LeftToRight},
                     {"RightToLeft", Engine::SliderDirection::RightToLeft},
                     {"BottomToTop", Engine::SliderDirection::BottomToTop},
                     {"TopToBottom", Engine::SliderDirection::TopToBottom})
