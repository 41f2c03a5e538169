#include "presentation/ButtonKey.h"

#include "platform/ui/Button.h"
#include "platform/runtime/Log.h"

namespace Tavvik {

void ButtonKey::Awake() {
    _key = Engine::KeyCodeFromName(m_key);
    if (_key == Engine::KeyCode::None && !m_key.empty())
        Engine::Log::Warning("ButtonKey on \"" + gameObject()->name + "\": no key named \"" +
                             m_key + "\"");
}

void ButtonKey::Update() {
    if (_key == Engine::KeyCode::None || !Engine::Input::GetKeyDown(_key))
        return;
    if (auto* button = GetComponent<Engine::Button>(); button && button->IsInteractable())
        button->Click();
}

ENGINE_REGISTER(ButtonKey)

} // namespace Tavvik
