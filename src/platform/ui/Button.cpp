/*
 * Turns pointer events into clicks and keeps the target graphic in step with the button's state.
 * The pointer handlers set _pressed, and Click runs the calls. ApplyLook also runs every
 * LateUpdate, so a change to interactable or to a CanvasGroup above shows without any
 * notification.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIGraphic.h"

namespace Engine {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::Click() {
    if (!IsInteractable())
        return;
    // A call may destroy the button or load a scene: work on copies.
    auto listeners = _listeners;
    // The listeners were copied before this, so one added or removed by these calls counts only
    // from the next click.
    InvokeAll(onClick);
    for (auto& call : listeners)
        call();
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        _pressed = true;
    ApplyLook();
}

void Button::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a button that became unusable while held does not
    // stay pressed.
    _pressed = false;
    ApplyLook();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::Awake() {
    if (!targetGraphic)
        targetGraphic = gameObject()->GetComponent<UIGraphic>();
    if (auto* image = dynamic_cast<Image*>(targetGraphic.Get()))
        _normalSprite = image->sprite;
}

void Button::OnDisable() {
    _pressed = false;
    ApplyLook();
}

void Button::LateUpdate() {
    ApplyLook();
}

void Button::ApplyLook() {
    if (!targetGraphic) {
        // A button made from code may get its picture after it woke.
        targetGraphic = gameObject()->GetComponent<UIGraphic>();
        if (auto* image = dynamic_cast<Image*>(targetGraphic.Get()))
            _normalSprite = image->sprite;
    }
    UIGraphic* graphic = targetGraphic.Get();
    if (!graphic)
        return;
    bool usable = IsInteractable();
    if (transition == ButtonTransition::ColorTint) {
        // Disabled wins over pressed.
        graphic->transitionTint = !usable ? disabledColor : _pressed ? pressedColor : normalColor;
    } else if (transition == ButtonTransition::SpriteSwap) {
        // The image's sprite is both read and written here. With normal A and pressed B, a press
        // writes B; the next pass sees B, leaves _normalSprite at A, and the release writes A
        // back. A state without a sprite of its own shows the normal one.
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            // Code that changes the picture (an enabled or disabled background) sets a new normal
            // look.
            if (image->sprite != pressedSprite && image->sprite != disabledSprite)
                _normalSprite = image->sprite;
            std::shared_ptr<Sprite> want = _normalSprite;
            if (!usable && disabledSprite)
                want = disabledSprite;
            else if (usable && _pressed && pressedSprite)
                want = pressedSprite;
            image->sprite = want;
        }
    } else if (_lookApplied) {
        // Reached with transition None after an earlier pass, this clears a tint that ColorTint
        // may have left; the very first pass leaves the tint alone.
        graphic->transitionTint = Color::white();
    }
    _lookApplied = true;
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("transition", &Button::transition)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedSprite", &Button::pressedSprite)
        .Field("disabledSprite", &Button::disabledSprite);
    t.Method("Click", &Button::Click);
}

ENGINE_REGISTER(Button)

} // namespace Engine
