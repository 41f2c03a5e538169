#include "core/UISystem.h"

#include "platform/runtime/Runtime.h"

namespace Tavvik {

UISettings* UISystem::Settings() {
    UISystem* system = Instance();
    return system ? system->m_data : nullptr;
}

void UISystem::Awake() {
    if (_instance && _instance.Get() != this) {
        // The first one wins; every scene may carry a copy so that any scene can be opened first.
        Engine::Destroy(gameObject());
        return;
    }
    _instance.Reset(this);
    Engine::DontDestroyOnLoad(gameObject());
}

void UISystem::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

ENGINE_REGISTER(UISystem)

void UISystem::Reflect(Engine::TypeBuilder<UISystem>& p_type) {
    p_type.Field("m_data", &UISystem::m_data);
}

} // namespace Tavvik
