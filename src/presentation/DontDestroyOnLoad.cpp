/*
 * Hands its object to the engine's keep-alive call once it starts.
 */
#include "presentation/DontDestroyOnLoad.h"

#include "platform/runtime/Runtime.h"

namespace Tavvik {

void DontDestroyOnLoad::Start() {
    Engine::DontDestroyOnLoad(gameObject());
}

ENGINE_REGISTER(DontDestroyOnLoad)

} // namespace Tavvik
