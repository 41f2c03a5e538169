#include "presentation/Localize.h"

#include "platform/runtime/GameObject.h"
#include "presentation/LanguageManager.h"

namespace Tavvik {

ENGINE_REGISTER(Localize)

void Localize::Awake() {
    Engine::Text* label = m_text ? m_text.Get() : GetComponent<Engine::Text>();
    if (label)
        label->SetText(LanguageManager::GetStringForKey(m_key));
}

} // namespace Tavvik
