/*
 * Turns the touch of a live bird into a published KillEvent, provided the bird has not gone and
 * lies left of the view's right edge plus one unit. The optional hit state is shown after the
 * event is out, and a one-hit obstacle then goes back to the pool. OnEnable clears _spent, so a
 * pooled copy can kill again in its next life.
 */
#include "run/Kill.h"

#include "core/NotificationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/Collider2D.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"

namespace Tavvik {

void Kill::OnEnable() {
    _spent = false;
}

void Kill::OnTriggerEnter2D(Engine::Collider2D& p_other) {
    if (_spent)
        return;
    Bird* bird = p_other.GetComponent<Bird>();
    if (!bird || bird->IsGone())
        return;
    // Only on screen: an obstacle still more than a unit beyond the right edge is harmless.
    if (!(bird->transform()->position().x < CameraFocus::MainViewRect().xMax() + 1.f))
        return;
    NotificationSystem::Publish(KillEvent(bird));
    if (Engine::Animator* animator = m_animator.Get())
        animator->CrossFade("Hit", 0.f);
    if (m_destroyOnHit) {
        // Set before the release, so that a further contact delivered to this object returns at
        // once and neither kills again nor releases it twice.
        _spent = true;
        Engine::ObjectPool::Release(gameObject());
    }
}

void Kill::Reflect(Engine::TypeBuilder<Kill>& t) {
    t.Field("m_animator", &Kill::m_animator).Field("m_destroyOnHit", &Kill::m_destroyOnHit);
}

ENGINE_REGISTER(Kill)

} // namespace Tavvik
