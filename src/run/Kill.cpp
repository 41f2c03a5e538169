#include "run/Kill.h"

#include "core/NotificationSystem.h"
#include "platform/Collider2D.h"
#include "platform/ObjectPool.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"

namespace Tavvik {

void Kill::OnTriggerEnter2D(Engine::Collider2D& p_other) {
    // An obstacle sent back to the pool by an earlier contact of the same step kills nobody more.
    if (!gameObject()->activeInHierarchy()) return;
    Bird* bird = p_other.GetComponent<Bird>();
    if (!bird) return;
    // Only on screen: an obstacle still more than a unit beyond the right edge is harmless.
    if (!(bird->transform()->position().x < CameraFocus::MainViewRect().xMax() + 1.f)) return;
    NotificationSystem::Publish(KillEvent(bird));
    if (m_destroyOnHit) Engine::ObjectPool::Release(gameObject());
}

void Kill::Reflect(Engine::TypeBuilder<Kill>& t) { t.Field("m_destroyOnHit", &Kill::m_destroyOnHit); }

ENGINE_REGISTER(Kill)

} // namespace Tavvik
