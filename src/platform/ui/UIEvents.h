#pragma once
// What the event system tells interface components about the pointer. A component takes part by
// deriving from the handler interfaces it cares about; the event system sends each event to the
// nearest enabled handler at or above the object the pointer hit.
#include <type_traits>

#include "platform/math/Math.h"
#include "platform/runtime/GameObject.h"

namespace Engine {

struct PointerEventData {
    Vector2 position;                   // screen pixels, origin at the bottom left
    Vector2 delta;                      // since the last frame, screen pixels
    Vector2 pressPosition;              // where the press began
    double pressTime = 0;               // unscaled seconds of the press
    GameObject* pointerEnter = nullptr; // the raycast target under the pointer now
    GameObject* pointerPress = nullptr; // the object that took the press (its handler's object)
    GameObject* pointerDrag = nullptr;  // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false; // false once a drag has begun
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& p_event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& p_event) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& p_event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& p_event) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& p_event) = 0;
    // False lets the drag go to a handler further up (a read-only slider inside a pager).
    virtual bool AcceptsDrag() const { return true; }
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& p_event) = 0;
};

namespace UIEvents {
// The first enabled component on p_object that implements T.
template <class T> T* HandlerOn(GameObject* p_object) {
    if (!p_object)
        return nullptr;
    for (const auto& c : p_object->components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && c->enabled()) {
            if constexpr (std::is_same_v<T, IDragHandler>)
                if (!h->AcceptsDrag())
                    continue;
            return h;
        }
    return nullptr;
}
// The object at or above p_object that handles T (nullptr when none does).
template <class T> GameObject* FindHandler(GameObject* p_object) {
    for (Transform* t = p_object ? p_object->transform() : nullptr; t; t = t->parent())
        if (HandlerOn<T>(t->gameObject()))
            return t->gameObject();
    return nullptr;
}
} // namespace UIEvents

} // namespace Engine
