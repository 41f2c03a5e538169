#pragma once
// Gives the pointer (the mouse, or a finger) to the interface. On a press it finds the top-most
// raycast target under the pointer across every canvas; that object takes the touch, and what
// lies behind it gets nothing, even when the target itself does nothing with it (a popup's
// backdrop swallows taps meant for the screen under it). Presses, releases and clicks go to the
// nearest handler at or above the target; moving the pointer further than the drag threshold
// starts a drag on the nearest drag handler and cancels the click.
//
// One event system serves the scene (the first one enabled); canvases create one when there is
// none. Game code asks IsPointerOverGameObject() before treating a tap as play.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"
#include "platform/ui/UIEvents.h"

namespace Engine {

class EventSystem final : public Component {
public:
    // Pointer travel, in reference pixels of a 1920-pixel-tall screen, that turns a press into a
    // drag.
    float dragThreshold = 20.f;

    static EventSystem* current();

    // True while the pointer is over an interface raycast target (or one holds the press).
    bool IsPointerOverGameObject() const;
    // The raycast target under a screen point (layout is brought up to date first).
    static GameObject* RaycastTarget(Vector2 p_screen);
    // The object that took the current press, if any.
    GameObject* pressedObject() const { return _pointer.pointerPress; }
    bool isDragging() const { return _pointer.dragging; }

    // Reads the pointer and sends this frame's events (Update does it; tests may call it).
    void Process();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static void Reflect(TypeBuilder<EventSystem>& t);

private:
    void Press(Vector2 p_position);
    void Release(Vector2 p_position);
    void Move(Vector2 p_position);
    void Reset();

    PointerEventData _pointer;
    bool _pressed = false;
    Vector2 _lastPosition;
    Ref<GameObject> _press, _drag, _target;
    Enlisted<EventSystem> _enlisted;
};

} // namespace Engine
