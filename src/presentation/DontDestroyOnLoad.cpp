#include "presentation/DontDestroyOnLoad.h"

#include "platform/Runtime.h"

namespace Tavvik {

void DontDestroyOnLoad::Start() {
    Engine::DontDestroyOnLoad(gameObject());
}

ENGINE_REGISTER(DontDestroyOnLoad)

} // namespace Tavvik
