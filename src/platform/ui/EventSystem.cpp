/*
 * Turns the polled pointer into press, drag, release and click events for interface handlers.
 * Process runs from Update and acts only on the first enlisted system. A press stores its target,
 * its press handler and its drag handler; later moves and the release go to those stored objects,
 * wherever the pointer has gone since. Release ends by clearing this state, and so does disabling
 * the system.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyboardFocus.h"

namespace Engine {

namespace {

// A static inside a function is built on its first use, so enlisting does not depend on the order
// in which globals are set up.
InstanceList<EventSystem>& Registered() {
    static InstanceList<EventSystem> systems;
    return systems;
}

// Sends an event to every enabled handler on the object (a handler may destroy things: the list
// is taken first, and destroyed components stay in memory until the end of the frame).
template <class T, class F> void Send(GameObject* p_object, F p_call) {
    if (!p_object)
        return;
    std::vector<T*> handlers;
    for (const auto& c : p_object->components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && c->enabled() && !p_object->isDestroyQueued())
            handlers.push_back(h);
    for (T* h : handlers)
        p_call(*h);
}

} // namespace

EventSystem* EventSystem::current() {
    auto& list = Registered();
    return list.empty() ? nullptr : list[0];
}

GameObject* EventSystem::RaycastTarget(Vector2 p_screen) {
    Canvas::ForceUpdateCanvases();
    return Canvas::RaycastAll(p_screen);
}

bool EventSystem::IsPointerOverGameObject() const {
    if (_pressed && _target)
        return true;
    return RaycastTarget(Input::mousePosition()) != nullptr;
}

void EventSystem::Reset() {
    _pointer = {};
    _pressed = false;
    _press = _drag = _target = nullptr;
}

void EventSystem::Press(Vector2 p_position) {
    GameObject* target = RaycastTarget(p_position);
    _pointer = {};
    _pointer.position = _pointer.pressPosition = p_position;
    _pointer.pressTime = Time::realtimeSinceStartup;
    _pointer.eligibleForClick = true;
    _pointer.pointerEnter = target;
    _pressed = true;
    _target = target;
    // An object that handles pointer-down comes first. One that takes only clicks is the fallback,
    // so that Release has a press to compare the click with.
    GameObject* press = UIEvents::FindHandler<IPointerDownHandler>(target);
    if (!press)
        press = UIEvents::FindHandler<IPointerClickHandler>(target);
    GameObject* drag = UIEvents::FindHandler<IDragHandler>(target);
    _press = press;
    _drag = drag;
    _pointer.pointerPress = press;
    _pointer.pointerDrag = drag;
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
}

void EventSystem::Move(Vector2 p_position) {
    _pointer.delta = p_position - _pointer.position;
    _pointer.position = p_position;
    _pointer.pointerPress = _press.Get();
    _pointer.pointerDrag = _drag.Get();
    GameObject* drag = _drag.Get();
    if (!drag)
        return;
    // The threshold scales with the screen's height: 20 stays 20 pixels on a screen 1920 tall and
    // becomes 10 on one 960 tall.
    float threshold = dragThreshold * float(Graphics::height()) / 1920.f;
    // Distance is measured from the press, not from the last move, so slow travel adds up. Once
    // begun, a drag goes on even if the pointer comes back.
    if (!_pointer.dragging && Vector2::Distance(p_position, _pointer.pressPosition) >= threshold) {
        _pointer.dragging = true;
        _pointer.eligibleForClick = false;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
        // A drag handled elsewhere takes the touch from the pressed button.
        if (GameObject* press = _press.Get(); press && press != drag) {
            // The pressed object gets its pointer-up now. Clearing _press afterwards keeps Release
            // from sending a second one.
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
            _press = nullptr;
            _pointer.pointerPress = nullptr;
        }
    }
    // _drag is tested again because the begin-drag handler may have destroyed its object. A
    // pointer that stays still sends no OnDrag.
    if (_pointer.dragging && (_pointer.delta.x != 0 || _pointer.delta.y != 0) && _drag)
        Send<IDragHandler>(_drag.Get(), [&](IDragHandler& h) { h.OnDrag(_pointer); });
}

void EventSystem::Release(Vector2 p_position) {
    // The last stretch of travel counts first: a quick flick that passes the threshold only here
    // still begins its drag and loses its click.
    Move(p_position);
    GameObject* over = RaycastTarget(p_position);
    _pointer.pointerEnter = over;
    GameObject* press = _press.Get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
    GameObject* clickHandler = UIEvents::FindHandler<IPointerClickHandler>(over);
    // A click needs the release to find the same object that took the press; letting go over
    // another button sends none.
    if (press && _pointer.eligibleForClick && clickHandler == press)
        Send<IPointerClickHandler>(press,
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
    if (_pointer.dragging && _drag)
        Send<IEndDragHandler>(_drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(_pointer); });
    Reset();
}

void EventSystem::Process() {
    if (current() != this)
        return;
    Vector2 position = Input::mousePosition();
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    // A tap can go down and up within one frame. Press and Release then both run, in this order,
    // and Move runs only from inside Release.
    if (down)
        Press(position);
    if (_pressed && !down && !up && Input::GetMouseButton(0))
        Move(position);
    // A button that is no longer held ends the press even when no up event was seen, so a press
    // cannot stay stuck.
    if (_pressed && (up || !Input::GetMouseButton(0)))
        Release(position);
}

void EventSystem::OnEnable() {
    _enlisted.Join(Registered(), this);
}

void EventSystem::OnDisable() {
    if (!_enlisted.Leave())
        return;
    Reset();
}

void EventSystem::OnDestroy() {
    OnDisable();
}

void EventSystem::Update() {
    Process();
    if (current() == this)
        KeyboardFocus::Update();
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.Field("dragThreshold", &EventSystem::dragThreshold);
}

ENGINE_REGISTER(EventSystem)

} // namespace Engine
