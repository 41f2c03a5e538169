/*
 * Connects a component to its object and to the single Runtime. Timers and routines are not kept
 * here: each call hands the component itself to the Runtime as their owner, so those calls need a
 * Runtime to exist.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace Engine {

Transform* Component::transform() const {
    return _gameObject ? _gameObject->transform() : nullptr;
}

void Component::SetEnabled(bool p_enabled) {
    if (_enabled == p_enabled)
        return;
    _enabled = p_enabled;
    // Before the component is attached, or when no Runtime exists, just the flag changes and
    // nobody is notified.
    if (_gameObject && Runtime::Exists())
        Runtime::Get().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    // The enabled flag alone is not enough: an inactive object anywhere up the parent chain makes
    // this false.
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::AddTimer(const MethodKey& p_key, std::function<void()> p_call, float p_delay,
                         float p_rate) {
    Runtime::Get().AddTimer(this, p_key, std::move(p_call), p_delay, p_rate);
}
void Component::CancelTimers(const MethodKey* p_key) {
    Runtime::Get().CancelTimers(this, p_key);
}
bool Component::HasTimer(const MethodKey* p_key) const {
    return Runtime::Get().HasTimer(this, p_key);
}

Coroutine Component::StartCoroutine(Routine p_routine) {
    return Runtime::Get().StartRoutine(this, std::move(p_routine));
}
void Component::StopCoroutine(Coroutine p_routine) {
    Runtime::Get().StopRoutine(this, p_routine);
}
void Component::StopAllCoroutines() {
    Runtime::Get().StopRoutines(this);
}

} // namespace Engine
