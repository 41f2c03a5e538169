#include "run/ReleaseAfterDelay.h"

#include "platform/data/ObjectPool.h"

namespace Tavvik {

ENGINE_REGISTER(ReleaseAfterDelay)

void ReleaseAfterDelay::Reflect(Engine::TypeBuilder<ReleaseAfterDelay>& t) {
    t.Field("m_delay", &ReleaseAfterDelay::m_delay);
    t.Method("Release", &ReleaseAfterDelay::Release);
}

void ReleaseAfterDelay::OnEnable() {
    // A copy released early and spawned again must not be cut short by its previous life's timer.
    CancelInvoke(&ReleaseAfterDelay::Release);
    Invoke(&ReleaseAfterDelay::Release, m_delay);
}

void ReleaseAfterDelay::Release() {
    Engine::ObjectPool::Release(gameObject());
}

} // namespace Tavvik
