/*
 * Reads m_delay once, when Start hands its own object to the engine's delayed destroy.
 */
#include "run/DestroyAfterDelay.h"

#include "platform/runtime/Runtime.h"

namespace Tavvik {

ENGINE_REGISTER(DestroyAfterDelay)

void DestroyAfterDelay::Reflect(Engine::TypeBuilder<DestroyAfterDelay>& t) {
    t.Field("m_delay", &DestroyAfterDelay::m_delay);
}

void DestroyAfterDelay::Start() {
    Engine::Destroy(gameObject(), m_delay);
}

} // namespace Tavvik
