#pragma once
// A button: a press and a release over it click it, which calls the methods named in the data and
// the listeners added from code. A drag that starts on it (in a pager) takes the touch and cancels
// the click. A button that is not interactable, or sits under a CanvasGroup that is not, looks
// disabled and ignores clicks while still catching the touch.
//
// Content:
//   { "type": "Button", "onClick": [ { "target": "/Menu#PauseMenu", "method": "Resume" } ],
//     "transition": "ColorTint", "targetGraphic": "#Image" }
// Transitions: ColorTint multiplies the target graphic by the pressed or disabled colour;
// SpriteSwap shows pressedSprite or disabledSprite on the target image.
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Data.h"
#include "platform/render/DrawingData.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UIEvents.h"

namespace Engine {

class UIGraphic;

enum class ButtonTransition { None, ColorTint, SpriteSwap };

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    MethodCalls onClick;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<UIGraphic> targetGraphic; // the graphic on the button's object when not given
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;

    // Calls from code, after the data's calls.
    void AddListener(std::function<void()> p_call) { _listeners.push_back(std::move(p_call)); }
    void RemoveAllListeners() { _listeners.clear(); }
    void SetInteractable(bool p_value) { interactable = p_value; }
    // Interactable itself and allowed by every CanvasGroup above.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }
    // Clicks the button as a tap would (when it is interactable).
    void Click();

    void OnPointerDown(PointerEventData& p_event) override;
    void OnPointerUp(PointerEventData& p_event) override;
    void OnPointerClick(PointerEventData& p_event) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<Button>& t);

private:
    void ApplyLook();
    std::vector<std::function<void()>> _listeners;
    std::shared_ptr<Sprite> _normalSprite;
    bool _pressed = false;
    bool _lookApplied = false;
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::ButtonTransition, {"None", Engine::ButtonTransition::None},
                     {"ColorTint", Engine::ButtonTransition::ColorTint},
                     {"SpriteSwap", Engine::ButtonTransition::SpriteSwap})
