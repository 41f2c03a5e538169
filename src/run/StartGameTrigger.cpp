/*
 * Turns a StartGameEvent into an animator trigger: Awake subscribes the component, and HandleEvent
 * sets m_trigger only when the event's m_delay is truthy and the animator reference resolves;
 * otherwise the event is ignored.
 */
#include "run/StartGameTrigger.h"

#include "core/NotificationSystem.h"
#include "platform/animation/Animator.h"

namespace Tavvik {

void StartGameTrigger::Awake() {
    NotificationSystem::Subscribe(this);
}

void StartGameTrigger::HandleEvent(const StartGameEvent& p_event) {
    if (!p_event.m_delay)
        return;
    if (Engine::Animator* animator = m_animator.Get())
        animator->SetTrigger(m_trigger);
}

ENGINE_REGISTER(StartGameTrigger)

void StartGameTrigger::Reflect(Engine::TypeBuilder<StartGameTrigger>& p_type) {
    p_type.Field("m_animator", &StartGameTrigger::m_animator)
        .Field("m_trigger", &StartGameTrigger::m_trigger);
}

} // namespace Tavvik
