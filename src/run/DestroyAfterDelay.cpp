#include "run/DestroyAfterDelay.h"

#include "platform/runtime/Runtime.h"

namespace Tavvik {

ENGINE_REGISTER(DestroyAfterDelay)

void DestroyAfterDelay::Start() {
    Engine::Destroy(gameObject(), m_delay);
}

} // namespace Tavvik
